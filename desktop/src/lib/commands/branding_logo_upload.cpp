#include "commands/commands.h"

namespace stallwise {

TaskOutcome branding_logo_upload(CommandEnv&, const Json&) {
    return Result<Json>(fail(command_error("This command is not available yet.", "not_implemented")));
}

}  // namespace stallwise
