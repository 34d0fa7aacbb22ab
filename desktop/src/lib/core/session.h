// The native copy of the session token in ApiState and the lock rules
// around it: the lock only guards copying, replacing or emptying the copy;
// no store call, file read or request is ever made while it is held.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>

#include "core/api_state.h"
#include "core/result.h"

namespace stallwise {

inline CommandError session_lock_failure() {
    return command_error("The secure session is temporarily unavailable.", error_code::session_lock_failed);
}

// A call that needs the vendor's session when there is none.
inline CommandError session_expired() {
    return command_error("Your session has expired. Please sign in again.", error_code::missing_token, 401);
}

// Runs `change` on the session copy under the lock. A lock that cannot be
// taken gives `session_lock_failed`.
template <typename Change>
auto with_session(ApiState& api, Change&& change) -> Result<decltype(change(api.session))> {
    try {
        std::lock_guard lock(api.session_mutex);
        if constexpr (std::is_void_v<decltype(change(api.session))>) {
            change(api.session);
            return {};
        } else {
            return change(api.session);
        }
    } catch (const std::system_error&) {
        return fail(session_lock_failure());
    }
}

}  // namespace stallwise
