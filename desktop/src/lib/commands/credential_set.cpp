#include "commands/commands.h"

namespace stallwise {

Result<Json> credential_set(CommandEnv&, const std::string&, const std::string&) {
    return fail(command_error("This command is not available yet.", "not_implemented"));
}

}  // namespace stallwise
