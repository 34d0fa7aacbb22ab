// ASCII-only text helpers. Names, extensions, schemes and header names are
// compared without regard to case in ASCII only: the process locale must not
// change what a name means.
#pragma once

#include <string>
#include <string_view>

namespace stallwise::ascii {

constexpr char to_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

inline std::string to_lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = to_lower(c);
    return lower;
}

// True when `text` starts with `lower_prefix` (given in lower case), ASCII
// case ignored.
constexpr bool starts_with_ignoring_case(std::string_view text, std::string_view lower_prefix) {
    if (text.size() < lower_prefix.size()) return false;
    for (std::size_t i = 0; i < lower_prefix.size(); ++i)
        if (to_lower(text[i]) != lower_prefix[i]) return false;
    return true;
}

constexpr bool equals_ignoring_case(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() && starts_with_ignoring_case(text, lower);
}

constexpr bool ends_with_ignoring_case(std::string_view text, std::string_view lower_suffix) {
    return text.size() >= lower_suffix.size() &&
           starts_with_ignoring_case(text.substr(text.size() - lower_suffix.size()), lower_suffix);
}

// An HTTP token (a method or a header name): one or more of the letters,
// digits and !#$%&'*+-.^_`|~.
constexpr bool is_http_token(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!is_alpha(c) && !is_digit(c) && std::string_view("!#$%&'*+-.^_`|~").find(c) == std::string_view::npos)
            return false;
    return true;
}

}  // namespace stallwise::ascii
