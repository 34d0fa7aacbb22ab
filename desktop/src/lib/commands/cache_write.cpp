#include "commands/commands.h"

namespace stallwise {

Result<Json> cache_write(CommandEnv&, const Json&) {
    return fail(command_error("This command is not available yet.", "not_implemented"));
}

}  // namespace stallwise
