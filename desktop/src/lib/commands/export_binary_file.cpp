#include "commands/commands.h"

namespace stallwise {

Result<Json> export_binary_file(CommandEnv&, const std::string&, const std::vector<std::uint8_t>&) {
    return fail(command_error("This command is not available yet.", "not_implemented"));
}

}  // namespace stallwise
