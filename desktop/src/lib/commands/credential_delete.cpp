#include "commands/commands.h"
#include "core/session.h"
#include "platform/credential_store.h"

namespace stallwise {

// The native copy goes first, so a failed deletion in the store can never
// leave the program using a token the vendor signed out of.
Result<Json> credential_delete(CommandEnv& env) {
    auto emptied = with_session(env.api, [](std::optional<std::string>& session) { session.reset(); });
    if (!emptied) return fail(emptied.error());
    if (auto opened = env.credentials.open(); !opened) {
        return fail(command_error_from_string(opened.error(), error_code::credential_store_unavailable));
    }
    if (auto removed = env.credentials.remove(); !removed) {
        return fail(command_error_from_string(removed.error(), error_code::credential_delete_failed));
    }
    return Json(nullptr);
}

}  // namespace stallwise
