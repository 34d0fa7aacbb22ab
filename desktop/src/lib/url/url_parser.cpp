#include "url/url_parser.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "url/code_points.h"
#include "url/host.h"

namespace stallwise::url {
namespace {

constexpr std::array<std::string_view, 6> kSpecialSchemes = {"ftp", "file", "http", "https", "ws", "wss"};

bool is_ascii_alpha(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_scheme_code_point(char32_t c) {
    return is_ascii_alpha(c) || is_ascii_digit(c) || c == U'+' || c == U'-' || c == U'.';
}
bool is_slash(char32_t c) { return c == U'/' || c == U'\\'; }

// The input clean-up every parse starts with: leading and trailing C0
// controls and spaces go, then every tab, line feed and carriage return.
std::u32string cleaned(std::u32string_view text) {
    const auto removable = [](char32_t c) { return c <= 0x20; };
    while (!text.empty() && removable(text.front())) text.remove_prefix(1);
    while (!text.empty() && removable(text.back())) text.remove_suffix(1);
    std::u32string out;
    out.reserve(text.size());
    for (const char32_t c : text) {
        if (c != U'\t' && c != U'\n' && c != U'\r') out += c;
    }
    return out;
}

// Where the authority (or a file URL's host) ends: at "/", "?" or "#", and
// in a special URL also at "\".
std::size_t authority_end(std::u32string_view text, bool special) {
    const auto it = std::find_if(text.begin(), text.end(), [&](char32_t c) {
        return c == U'/' || c == U'?' || c == U'#' || (special && c == U'\\');
    });
    return static_cast<std::size_t>(it - text.begin());
}

// The host of an authority: user info up to the last "@" is skipped, then
// the host runs to the first ":" outside brackets, and the port after it must
// be digits naming a number below 65536.
std::optional<std::string> authority_host(std::u32string_view authority, bool special) {
    if (const std::size_t at = authority.rfind(U'@'); at != std::u32string_view::npos) {
        authority.remove_prefix(at + 1);
        if (authority.empty()) return std::nullopt;  // user info without a host
    }
    bool inside_brackets = false;
    std::size_t colon = 0;
    for (; colon < authority.size(); ++colon) {
        const char32_t c = authority[colon];
        if (c == U':' && !inside_brackets) break;
        if (c == U'[') inside_brackets = true;
        if (c == U']') inside_brackets = false;
    }
    const std::u32string_view host_text = authority.substr(0, colon);
    if (colon < authority.size()) {
        if (host_text.empty()) return std::nullopt;  // a port without a host
    } else if (special && host_text.empty()) {
        return std::nullopt;
    }
    auto host = parse_host(host_text, special);
    if (!host || colon == authority.size()) return host;

    std::uint32_t port = 0;
    for (const char32_t c : authority.substr(colon + 1)) {
        if (!is_ascii_digit(c)) return std::nullopt;
        port = std::min<std::uint32_t>(port * 10 + static_cast<std::uint32_t>(c - U'0'), 65536);
    }
    if (port > 65535) return std::nullopt;
    return host;
}

// A file URL's host: present only after two slashes (of either kind); a
// Windows drive letter there is the start of the path, and "localhost" is the
// empty host.
std::optional<std::string> file_host(std::u32string_view rest) {
    if (rest.size() < 2 || !is_slash(rest[0]) || !is_slash(rest[1])) return std::string();
    rest.remove_prefix(2);
    const std::u32string_view buffer = rest.substr(0, authority_end(rest, true));
    const bool drive_letter =
        buffer.size() == 2 && is_ascii_alpha(buffer[0]) && (buffer[1] == U':' || buffer[1] == U'|');
    if (buffer.empty() || drive_letter) return std::string();
    auto host = parse_host(buffer, true);
    if (host == "localhost") host = std::string();
    return host;
}

}  // namespace

std::optional<ParsedUrl> parse_url(std::string_view text) {
    const std::u32string input = cleaned(utf8_decode(text));
    std::u32string_view rest(input);

    // Without a scheme the text is relative, and there is no base URL.
    if (rest.empty() || !is_ascii_alpha(rest.front())) return std::nullopt;
    const std::size_t colon =
        static_cast<std::size_t>(std::find_if_not(rest.begin(), rest.end(), is_scheme_code_point) - rest.begin());
    if (colon == rest.size() || rest[colon] != U':') return std::nullopt;
    ParsedUrl url;
    for (const char32_t c : rest.substr(0, colon)) {
        url.scheme += static_cast<char>(c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c);
    }
    rest.remove_prefix(colon + 1);

    if (url.scheme == "file") {
        url.host = file_host(rest);
        if (!url.host) return std::nullopt;
        return url;
    }
    if (std::find(kSpecialSchemes.begin(), kSpecialSchemes.end(), url.scheme) != kSpecialSchemes.end()) {
        // Any run of slashes and backslashes (none included) leads to the authority.
        while (!rest.empty() && is_slash(rest.front())) rest.remove_prefix(1);
        url.host = authority_host(rest.substr(0, authority_end(rest, true)), true);
        if (!url.host) return std::nullopt;
        return url;
    }
    // Other schemes have an authority only after "//"; otherwise the rest is
    // a path, which never fails.
    if (rest.starts_with(U"//")) {
        rest.remove_prefix(2);
        url.host = authority_host(rest.substr(0, authority_end(rest, false)), false);
        if (!url.host) return std::nullopt;
    }
    return url;
}

}  // namespace stallwise::url
