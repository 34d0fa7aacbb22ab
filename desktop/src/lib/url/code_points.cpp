/*
 * Converts between UTF-8 bytes and UTF-32 code points. utf8_decode replaces each maximal
 * ill-formed part with U+FFFD. utf8_encode writes each code point through utf8_append, which
 * checks nothing.
 */
#include "url/code_points.h"

namespace stallwise::url {

std::u32string utf8_decode(std::string_view bytes) {
    std::u32string out;
    // Each byte yields at most one code point, so the byte count bounds the output.
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i++]);
        if (lead < 0x80) {
            out += static_cast<char32_t>(lead);
            continue;
        }
        // Bytes 0x80 to 0xC1 and 0xF5 to 0xFF start no sequence and fall to the last branch as a
        // lone U+FFFD.
        std::size_t needed = 0;
        unsigned char lower = 0x80;
        unsigned char upper = 0xBF;
        char32_t code_point = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            needed = 1;
            code_point = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            needed = 2;
            // Only the first continuation byte gets a narrower range: after 0xE0 and 0xF0 it rules
            // out overlong forms, after 0xED surrogates, after 0xF4 values above U+10FFFF.
            if (lead == 0xE0) lower = 0xA0;
            if (lead == 0xED) upper = 0x9F;
            code_point = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            needed = 3;
            if (lead == 0xF0) lower = 0x90;
            if (lead == 0xF4) upper = 0x8F;
            code_point = lead & 0x07u;
        } else {
            out += U'\uFFFD';
            continue;
        }
        // A byte that does not continue the sequence ends it with U+FFFD
        // and is read again as a lead byte of its own.
        bool complete = true;
        for (; needed > 0; --needed) {
            if (i >= bytes.size()) {
                complete = false;
                break;
            }
            const auto next = static_cast<unsigned char>(bytes[i]);
            if (next < lower || next > upper) {
                complete = false;
                break;
            }
            lower = 0x80;
            upper = 0xBF;
            code_point = (code_point << 6) | (next & 0x3Fu);
            ++i;
        }
        // The failing byte was not consumed, so "\xE2\x82A" gives U+FFFD then 'A', and a sequence
        // cut off by the end of input gives one U+FFFD.
        out += complete ? code_point : U'\uFFFD';
    }
    return out;
}

void utf8_append(std::string& out, char32_t code_point) {
    const auto byte = [&](char32_t value) { out += static_cast<char>(value); };
    if (code_point < 0x80) {
        byte(code_point);
    } else if (code_point < 0x800) {
        byte(0xC0 | (code_point >> 6));
        byte(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        // For U+20AC the bytes are 0xE0|0x2=0xE2, 0x80|0x02=0x82 and 0x80|0x2C=0xAC.
        byte(0xE0 | (code_point >> 12));
        byte(0x80 | ((code_point >> 6) & 0x3F));
        byte(0x80 | (code_point & 0x3F));
    } else {
        byte(0xF0 | (code_point >> 18));
        byte(0x80 | ((code_point >> 12) & 0x3F));
        byte(0x80 | ((code_point >> 6) & 0x3F));
        byte(0x80 | (code_point & 0x3F));
    }
}

std::string utf8_encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t code_point : text) utf8_append(out, code_point);
    return out;
}

}  // namespace stallwise::url
