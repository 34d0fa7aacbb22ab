// The checks between the page and the network: the method and route
// allow-list, the trusted-link test, the whole api_request command against a
// stand-in client whose reply (status and body) comes from the input, and the
// JSON-pointer reader. The first input byte picks which.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "commands/api_request.h"
#include "commands/commands.h"
#include "commands/open_external_url.h"
#include "core/ascii.h"
#include "core/command_error.h"
#include "core/json_text.h"
#include "http/cloud_reply.h"
#include "http/http_client.h"
#include "platform/test_env.h"

namespace {

using namespace stallwise;

constexpr std::string_view kBaseUrl = "https://cloud.example/api/v1";
constexpr std::string_view kWebDomain = "stallwise.app";

// The allow-list written out again, independently of the command's table.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kRoutes{{
    {"POST", "/login"},
    {"POST", "/sync"},
    {"POST", "/logout-device"},
    {"POST", "/branding/logo/remove"},
    {"GET", "/sync/pull"},
    {"GET", "/restore/manifest"},
    {"GET", "/restore/data"},
}};

void require(bool condition) {
    if (!condition) std::abort();
}

std::pair<std::string_view, std::string_view> split_line(std::string_view text) {
    const auto end = text.find('\n');
    if (end == std::string_view::npos) return {text, {}};
    return {text.substr(0, end), text.substr(end + 1)};
}

bool listed(std::string_view method, std::string_view path) {
    return std::find(kRoutes.begin(), kRoutes.end(), std::pair{method, path}) != kRoutes.end();
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The host a browser would open for `url`, read the way the URL Standard
// reads a special scheme: tabs and line breaks removed anywhere, blanks and
// controls trimmed at both ends, "\" counting as "/", user information and
// port dropped, one final dot ignored. Empty when it is no https URL.
std::string browser_host(std::string_view url) {
    std::string text;
    for (char c : url) {
        if (c != '\t' && c != '\n' && c != '\r') text += c;
    }
    const auto keep = [](char c) { return static_cast<unsigned char>(c) > 0x20; };
    const auto first = std::find_if(text.begin(), text.end(), keep);
    const auto last = std::find_if(text.rbegin(), text.rend(), keep).base();
    text = first < last ? std::string(first, last) : std::string();
    if (lower(text.substr(0, 6)) != "https:") return {};
    std::string_view rest = std::string_view(text).substr(6);
    while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) rest.remove_prefix(1);
    std::string_view authority = rest.substr(0, rest.find_first_of("/\\?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (const auto colon = authority.rfind(':'); colon != std::string_view::npos && authority.front() != '[') {
        authority = authority.substr(0, colon);
    }
    std::string host = lower(authority);
    if (!host.empty() && host.back() == '.') host.pop_back();
    return host;
}

// A client that never touches the network: it checks what it is asked to
// send and answers with the status and body taken from the input.
class ScriptedClient final : public http::HttpClient {
public:
    ScriptedClient(int status, std::string body, bool fail) : m_status(status), m_body(std::move(body)), m_fail(fail) {}

    tl::expected<http::Response, http::Failure> send(const http::Request& request) override {
        require(request.url.starts_with(kBaseUrl));
        const std::string_view path = std::string_view(request.url).substr(kBaseUrl.size());
        require(listed(request.method, path));
        require(!request.form_file.has_value());
        if (m_fail) return tl::unexpected(http::Failure{http::FailureKind::unreachable, "Could not connect to server"});
        return http::Response{m_status, m_body, std::nullopt};
    }

private:
    int m_status;
    std::string m_body;
    bool m_fail;
};

void check_route(std::string_view input) {
    const auto [method, path] = split_line(input);
    const bool token = ascii::is_http_token(method);
    const bool allowed = is_allowed_route(method, path);
    require(allowed == listed(method, path));
    if (allowed) require(token);
}

void check_link(std::string_view url) {
    const auto checked = check_external_url(url, kWebDomain);
    if (!checked) {
        const auto& code = checked.error().code;
        require(code == "invalid_external_url" || code == "external_url_not_allowed");
        return;
    }
    // Both the check and the launcher read the text as a C string, so a NUL
    // ends the link for both.
    const std::string host = browser_host(url.substr(0, url.find('\0')));
    // A non-ASCII or percent-encoded host is mapped (IDNA, decoding) before a
    // browser compares it; that mapping is not redone here.
    if (std::any_of(host.begin(), host.end(),
                    [](char c) { return static_cast<unsigned char>(c) >= 0x80 || c == '%'; })) {
        return;
    }
    // Empty: what the launcher gets is no https link at all (the NUL came
    // first), so nothing opens.
    require(host.empty() || host == kWebDomain || host == "www." + std::string(kWebDomain));
}

void check_request(std::string_view input) {
    const auto [call_text, reply] = split_line(input);
    Json payload = Json::parse(call_text, nullptr, /*allow_exceptions=*/false);
    if (payload.is_discarded()) return;
    const int status =
        reply.size() >= 2
            ? 100 + (static_cast<unsigned char>(reply[0]) * 256 + static_cast<unsigned char>(reply[1])) % 500
            : 200;
    const bool fail = !reply.empty() && reply[0] == '!';

    platform::TestEnv t;
    t.api.base_url = std::string(kBaseUrl);
    t.api.client =
        std::make_shared<ScriptedClient>(status, std::string(reply.size() >= 2 ? reply.substr(2) : ""), fail);
    const auto outcome = api_request(t.env, payload);
    if (!outcome) {
        require(!outcome.error().empty());
        return;
    }
    if (*outcome) return;
    const CommandError& error = outcome->error();
    require(!error.code.empty());
    const Json as_json = Json::parse(error.to_json(), nullptr, false);
    require(as_json.is_object() && as_json.size() == 3);
}

void check_pointer(std::string_view input) {
    const auto [document, pointer] = split_line(input);
    const Json value = Json::parse(document, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return;
    (void)http::text_at(value, pointer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
        check_route(input);
        break;
    case 1:
        check_link(input);
        break;
    case 2:
        check_request(input);
        break;
    default:
        check_pointer(input);
        break;
    }
    return 0;
}
