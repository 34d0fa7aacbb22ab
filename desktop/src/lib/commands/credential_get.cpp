/*
 * Answers with the session copy of the token when one is held; otherwise opens the credential
 * store, reads it and copies a found token into the session, so later calls need no store.
 */
#include "commands/commands.h"
#include "core/session.h"
#include "platform/credential_store.h"

namespace stallwise {

Result<Json> credential_get(CommandEnv& env) {
    auto held = with_session(env.api, [](std::optional<std::string>& session) { return session; });
    if (!held) return fail(held.error());
    if (*held) return Json(**held);

    // The lock is released here: the store is asked without it.
    if (auto opened = env.credentials.open(); !opened) {
        return fail(command_error_from_string(opened.error(), error_code::credential_store_unavailable));
    }
    auto stored = env.credentials.read();
    if (!stored) return fail(command_error_from_string(stored.error(), error_code::credential_read_failed));
    // Nothing stored copies nothing, so the next call asks the store again.
    if (!*stored) return Json(nullptr);
    auto copied = with_session(env.api, [&](std::optional<std::string>& session) { session = **stored; });
    if (!copied) return fail(copied.error());
    return Json(**stored);
}

}  // namespace stallwise
