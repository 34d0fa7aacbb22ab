// Small UTF-8 helpers for texts that arrive from files or from the page.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace stallwise::platform {

// The byte offset of the first byte that breaks UTF-8 (overlong forms,
// surrogates and code points above U+10FFFF included), or nullopt when the
// whole text is well-formed.
std::optional<std::size_t> first_invalid_utf8(std::string_view text);

inline bool is_valid_utf8(std::string_view text) { return !first_invalid_utf8(text).has_value(); }

// The text without leading and trailing Unicode white space (the White_Space
// property: tab to carriage return, space, U+0085, U+00A0, U+1680,
// U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000). Bytes that are
// not UTF-8 count as text, never as white space.
std::string_view trim_unicode_space(std::string_view text);

}  // namespace stallwise::platform
