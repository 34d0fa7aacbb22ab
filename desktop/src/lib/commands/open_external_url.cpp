#include "commands/open_external_url.h"

#include <algorithm>
#include <memory>
#include <string>

#include <curl/curl.h>

#include "commands/commands.h"
#include "config/build_config.h"
#include "platform/url_launcher.h"

namespace stallwise {
namespace {

CommandError invalid_url() { return command_error("This link is not valid.", "invalid_external_url"); }
CommandError not_allowed() {
    return command_error("Stallwise only opens trusted website links.", "external_url_not_allowed");
}

bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The URL Standard drops leading and trailing C0 controls and spaces.
std::string_view strip_controls_and_spaces(std::string_view text) {
    const auto removable = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && removable(text.front())) text.remove_prefix(1);
    while (!text.empty() && removable(text.back())) text.remove_suffix(1);
    return text;
}

// The scheme as the URL Standard reads it: a letter, then letters, digits,
// "+", "-" or ".", up to the first ":". Empty when the text has none.
std::string_view scheme_of(std::string_view text) {
    if (text.empty() || !is_ascii_alpha(text.front())) return {};
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ':') return text.substr(0, i);
        if (!is_ascii_alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return {};
    }
    return {};
}

struct UrlHandle {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

}  // namespace

Result<void> check_external_url(std::string_view url, std::string_view web_domain) {
    const std::string_view text = strip_controls_and_spaces(url);
    const std::string_view scheme = scheme_of(text);
    if (scheme.empty()) return fail(invalid_url());
    // Any other scheme (javascript:, file:, http:, …) is refused whole.
    if (ascii_lower(scheme) != "https") return fail(not_allowed());

    // A browser ends the authority at a backslash as well as at "/", "?"
    // or "#"; the URL parser below does not. "https://evil.example\@host"
    // would pass the host test here and open evil.example, so a backslash
    // inside the authority is refused.
    // A browser skips any run of slashes and backslashes after "https:"
    // and may take more than one of them as the start of the authority.
    const std::string_view rest = text.substr(scheme.size() + 1);
    const std::size_t start = std::min(rest.find_first_not_of("/\\"), rest.size());
    const std::string_view authority = rest.substr(start, rest.find_first_of("/?#", start) - start);
    if (authority.find('\\') != std::string_view::npos) return fail(not_allowed());

    std::unique_ptr<CURLU, UrlHandle> parsed(curl_url());
    if (!parsed) return fail(invalid_url());
    const std::string owned(text);
    if (curl_url_set(parsed.get(), CURLUPART_URL, owned.c_str(), 0) != CURLUE_OK) return fail(invalid_url());
    // Non-ASCII host names come back in their ASCII (punycode) form; that
    // needs a UTF-8 locale, which start-up sets.
    char* host = nullptr;
    if (curl_url_get(parsed.get(), CURLUPART_HOST, &host, CURLU_PUNYCODE) != CURLUE_OK || host == nullptr) {
        return fail(invalid_url());
    }
    const std::string host_name = ascii_lower(host);
    curl_free(host);
    const std::string domain(web_domain);
    if (host_name != domain && host_name != "www." + domain) return fail(not_allowed());
    return {};
}

Result<Json> open_external_url(CommandEnv& env, const std::string& url) {
    if (auto allowed = check_external_url(url, config::kWebDomain); !allowed) return fail(allowed.error());
    // The text as received, not the parsed form.
    if (auto launched = env.launcher.launch(url); !launched) {
        return fail(command_error_from_string(launched.error(), "external_open_failed"));
    }
    return Json(nullptr);
}

}  // namespace stallwise
