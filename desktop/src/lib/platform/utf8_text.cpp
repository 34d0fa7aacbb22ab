/*
 * Checks and trims UTF-8 by decoding one sequence at a time with decode_at, which returns length 0
 * for any malformed sequence. first_invalid_utf8 walks forward and stops at the first such
 * sequence. trim_unicode_space walks forward from the start and backward from the end, where
 * decode_before finds the sequence that ends at a given offset.
 */
#include "platform/utf8_text.h"

#include <cstdint>

namespace stallwise::platform {
namespace {

struct Decoded {
    char32_t code_point;
    std::size_t length;  // 0: not a well-formed sequence
};

// The caller must pass at < text.size(), because the lead byte is read without a check. For
// "\xC3\xA9": the lead 0xC3 gives length 2 and value 0x03, then (0x03 << 6) | 0x29 = 0xE9, which
// is U+00E9.
Decoded decode_at(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1Fu, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0Fu, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07u, minimum = 0x10000;
    } else {
        // Continuation bytes (0x80..0xBF) and 0xF8..0xFF cannot start a sequence.
        return {0, 0};
    }
    if (at + length > text.size()) return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return {0, 0};
        value = (value << 6) | (byte(at + i) & 0x3Fu);
    }
    // Overlong forms fail the minimum check: "\xC0\xAF" decodes to 0x2F, which is below 0x80.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {0, 0};
    return {value, length};
}

bool is_unicode_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Length of the well-formed sequence ending exactly at `end`, or 0.
Decoded decode_before(std::string_view text, std::size_t end) {
    // Tries sequence lengths 1 to 4 ending at `end`. For " \xA0" with end 2: length 1 starts at
    // the lone 0xA0 and fails, and length 2 decodes only the space, so the result is 0 and the
    // 0xA0 is kept.
    for (std::size_t length = 1; length <= 4 && length <= end; ++length) {
        const Decoded decoded = decode_at(text, end - length);
        if (decoded.length == length) return decoded;
    }
    return {0, 0};
}

}  // namespace

std::optional<std::size_t> first_invalid_utf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const Decoded decoded = decode_at(text, at);
        if (decoded.length == 0) return at;
        at += decoded.length;
    }
    return std::nullopt;
}

std::string_view trim_unicode_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const Decoded decoded = decode_at(text, begin);
        if (decoded.length == 0 || !is_unicode_space(decoded.code_point)) break;
        begin += decoded.length;
    }
    std::size_t end = text.size();
    // The backward walk never passes `begin`, so a text made entirely of space yields an empty
    // view rather than a crossed range.
    while (end > begin) {
        const Decoded decoded = decode_before(text, end);
        if (decoded.length == 0 || !is_unicode_space(decoded.code_point)) break;
        end -= decoded.length;
    }
    return text.substr(begin, end - begin);
}

}  // namespace stallwise::platform
