#include "commands/open_external_url.h"

#include <string>

#include "commands/commands.h"
#include "config/build_config.h"
#include "platform/url_launcher.h"
#include "url/url_parser.h"

namespace stallwise {
namespace {

CommandError invalid_url() { return command_error("This link is not valid.", error_code::invalid_external_url); }
CommandError not_allowed() {
    return command_error("Stallwise only opens trusted website links.", error_code::external_url_not_allowed);
}

}  // namespace

Result<void> check_external_url(std::string_view url, std::string_view web_domain) {
    // Parsed the way the browser will parse it, so the host tested here is
    // the host it opens (a backslash ends the authority, the last "@" ends
    // the user info, and so on).
    const auto parsed = url::parse_url(url);
    if (!parsed) return fail(invalid_url());
    const bool trusted_host =
        parsed->host && (*parsed->host == web_domain || *parsed->host == "www." + std::string(web_domain));
    if (parsed->scheme != "https" || !trusted_host) return fail(not_allowed());
    return {};
}

Result<Json> open_external_url(CommandEnv& env, const std::string& url) {
    if (auto allowed = check_external_url(url, config::kWebDomain); !allowed) return fail(allowed.error());
    // The text as received, not the parsed form.
    if (auto launched = env.launcher.launch(url); !launched) {
        return fail(command_error_from_string(launched.error(), error_code::external_open_failed));
    }
    return Json(nullptr);
}

}  // namespace stallwise
