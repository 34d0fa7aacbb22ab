#include "commands/commands.h"

namespace stallwise {

Result<Json> cache_read(CommandEnv&) {
    return fail(command_error("This command is not available yet.", "not_implemented"));
}

}  // namespace stallwise
