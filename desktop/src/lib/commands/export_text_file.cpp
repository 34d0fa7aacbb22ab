#include "commands/commands.h"

namespace stallwise {

Result<Json> export_text_file(CommandEnv&, const std::string&, const std::string&) {
    return fail(command_error("This command is not available yet.", "not_implemented"));
}

}  // namespace stallwise
