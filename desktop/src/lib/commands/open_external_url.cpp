#include "commands/commands.h"

namespace stallwise {

Result<Json> open_external_url(CommandEnv&, const std::string&) {
    return fail(command_error("This command is not available yet.", "not_implemented"));
}

}  // namespace stallwise
