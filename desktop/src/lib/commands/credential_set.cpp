/*
 * Saves a token: a blank token or vendor id is refused before the store is touched, then the token
 * goes into the credential store, and only once that succeeds is it copied into the session, so a
 * store failure leaves the previous session as it was.
 */
#include "commands/commands.h"
#include "core/session.h"
#include "platform/credential_store.h"
#include "platform/utf8_text.h"

namespace stallwise {

Result<Json> credential_set(CommandEnv& env, const std::string& token, const std::string& vendor_id) {
    // Blankness is judged on trimmed copies; the token is kept exactly as given.
    if (platform::trim_unicode_space(token).empty() || platform::trim_unicode_space(vendor_id).empty()) {
        return fail(command_error("A valid session is required.", error_code::invalid_session));
    }
    if (auto opened = env.credentials.open(); !opened) {
        return fail(command_error_from_string(opened.error(), error_code::credential_store_unavailable));
    }
    if (auto stored = env.credentials.store(token); !stored) {
        return fail(command_error_from_string(stored.error(), error_code::credential_write_failed));
    }
    // vendor_id is only checked for blankness; it is neither stored nor copied.
    auto copied = with_session(env.api, [&](std::optional<std::string>& session) { session = token; });
    if (!copied) return fail(copied.error());
    return Json(nullptr);
}

}  // namespace stallwise
