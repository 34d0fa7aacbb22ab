#include "commands/commands.h"

namespace stallwise {

Result<Json> credential_get(CommandEnv&) {
    return fail(command_error("This command is not available yet.", "not_implemented"));
}

}  // namespace stallwise
