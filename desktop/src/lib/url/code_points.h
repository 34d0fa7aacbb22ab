// UTF-8 to code points and back, as the URL Standard reads and writes text.
#pragma once

#include <string>
#include <string_view>

namespace stallwise::url {

// The code points of `bytes`; every ill-formed sequence becomes one U+FFFD
// for each maximal part of it (the Encoding Standard's UTF-8 decoder, with a
// leading byte order mark kept). NUL bytes are code points like any other.
std::u32string utf8_decode(std::string_view bytes);

// Appends `code_point` (a Unicode scalar value) as UTF-8.
void utf8_append(std::string& out, char32_t code_point);

std::string utf8_encode(std::u32string_view text);

}  // namespace stallwise::url
