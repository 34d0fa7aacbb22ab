/*
 * Opens a URL through GIO's default handler, after refusing any text that holds a NUL and letting
 * the test launch hook take the call first when it is on.
 */
#include <string>

#include <gio/gio.h>

#include "platform/test_hooks.h"
#include "platform/url_launcher.h"

namespace stallwise::platform {

tl::expected<void, std::string> GioUrlLauncher::launch(std::string_view uri) {
    if (uri.find('\0') != std::string_view::npos) {
        return tl::unexpected<std::string>("The link holds a NUL character and cannot be handed to the browser.");
    }
    // The hook sees only links that passed the NUL check, so tests observe the same refusals the
    // real launcher gives.
    if (auto hooked = launch_through_test_hook(uri)) return std::move(*hooked);
    // A string_view need not end in a NUL, so a copy supplies the terminated string that the C
    // call requires.
    const std::string text(uri);
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(text.c_str(), nullptr, &error)) {
        // The fallback text covers a failure that comes back without a GError or without a
        // message.
        std::string message =
            error != nullptr && error->message != nullptr ? error->message : "The browser could not be started.";
        if (error != nullptr) g_error_free(error);
        return tl::unexpected(std::move(message));
    }
    return {};
}

}  // namespace stallwise::platform
