/*
 * Rewrites a JSON text into its stored canonical form in one forward pass, and separately finds
 * where a text's nesting first passes a limit. Canonicaliser moves a cursor over the input and
 * appends canonical text to a single output string. Each object's members are kept as byte ranges
 * of that output on a shared stack, and only an object whose keys arrived out of ascending order
 * is re-sorted and spliced back. Any doubt gives nullopt.
 */
#include "core/json_scan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <vector>

#include "core/json_text.h"

namespace stallwise {
namespace {

// Index of the quotation mark that closes the string whose content starts at
// `from` (escapes skipped), or the text's size when it never closes.
std::size_t closing_quote(std::string_view text, std::size_t from) {
    // A backslash skips the byte after it, so an escaped quotation mark never closes the string; a
    // trailing backslash steps past the end and the loop stops.
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            return i;
        }
    }
    return text.size();
}

// One member of the object being read. key views either the input or an entry of m_keys, which
// must stay alive and in place until the object is finished.
struct Member {
    std::string_view key;  // decoded key text
    std::size_t begin;     // the member's `"key":value` text in the output
    std::size_t end;
};

class Canonicaliser {
public:
    Canonicaliser(std::string_view text, std::size_t max_depth) : m_text(text), m_max_depth(max_depth) {
        m_out.reserve(text.size() + 16);
    }

    std::optional<std::string> run() {
        skip_space();
        if (!value(0)) return std::nullopt;
        skip_space();
        // Exactly one top-level value with optional whitespace around it; "{} x" or "{}{}" leaves
        // bytes over and is refused.
        if (m_pos != m_text.size()) return std::nullopt;
        return std::move(m_out);
    }

private:
    std::string_view m_text;
    std::size_t m_max_depth;
    std::size_t m_pos = 0;
    std::string m_out;
    std::vector<Member> m_members;   // a stack: each object's members above its parent's
    // A deque, because growing it never moves existing elements, so views taken into earlier keys
    // stay valid.
    std::deque<std::string> m_keys;  // decoded keys that had escapes
    // Reused by every out-of-order object to build its sorted member text before the splice.
    std::string m_scratch;
    // Set by string() and read by the put_string() call that follows it at once, so no other
    // string may be read between the two.
    bool m_last_escaped = false;  // whether the last string read had escapes

    bool at_end() const { return m_pos >= m_text.size(); }
    char peek() const { return m_text[m_pos]; }

    void skip_space() {
        while (!at_end()) {
            const char c = peek();
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
            ++m_pos;
        }
    }

    bool literal(std::string_view word) {
        if (m_text.substr(m_pos, word.size()) != word) return false;
        m_pos += word.size();
        m_out += word;
        return true;
    }

    // depth counts the enclosing containers. object and array take depth + 1 and refuse it above
    // m_max_depth, so with 3, [[[1]]] passes and [[[[1]]]] fails. This also bounds how deep these
    // methods call one another.
    bool value(std::size_t depth) {
        if (at_end()) return false;
        switch (peek()) {
        case '{':
            return object(depth + 1);
        case '[':
            return array(depth + 1);
        case '"': {
            std::string_view decoded;
            if (!string(decoded)) return false;
            put_string(decoded);
            return true;
        }
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
        }
    }

    bool array(std::size_t depth) {
        if (depth > m_max_depth) return false;
        ++m_pos;
        m_out += '[';
        skip_space();
        // An empty array is taken here, because the loop below needs a value before each separator
        // and would refuse "[]".
        if (!at_end() && peek() == ']') {
            ++m_pos;
            m_out += ']';
            return true;
        }
        for (;;) {
            skip_space();
            if (!value(depth)) return false;
            skip_space();
            if (at_end()) return false;
            const char c = m_text[m_pos++];
            if (c == ']') break;
            if (c != ',') return false;
            m_out += ',';
        }
        m_out += ']';
        return true;
    }

    bool object(std::size_t depth) {
        if (depth > m_max_depth) return false;
        ++m_pos;
        m_out += '{';
        // Offset just past the brace: where this object's member text starts, and where a sorted
        // copy replaces it.
        const std::size_t content = m_out.size();
        const std::size_t base = m_members.size();
        skip_space();
        if (!at_end() && peek() == '}') {
            ++m_pos;
            m_out += '}';
            return true;
        }
        // Cleared when a key is not strictly greater than the one before it, compared by the bytes
        // of the decoded text. An equal key clears it too, so duplicates are only looked for in
        // the sort branch; {"b":1,"a":2} clears it at "a".
        bool sorted = true;
        for (;;) {
            skip_space();
            if (at_end() || peek() != '"') return false;
            const std::size_t begin = m_out.size();
            std::string_view key;
            if (!string(key)) return false;
            put_string(key);
            skip_space();
            if (at_end() || m_text[m_pos++] != ':') return false;
            m_out += ':';
            skip_space();
            if (!value(depth)) return false;
            // Nested objects have popped their own members by now.
            if (m_members.size() > base && !(m_members.back().key < key)) sorted = false;
            m_members.push_back({key, begin, m_out.size()});
            skip_space();
            if (at_end()) return false;
            const char c = m_text[m_pos++];
            if (c == '}') break;
            if (c != ',') return false;
            m_out += ',';
        }
        if (!sorted) {
            auto first = m_members.begin() + static_cast<std::ptrdiff_t>(base);
            std::stable_sort(first, m_members.end(), [](const Member& a, const Member& b) { return a.key < b.key; });
            // A repeated key: the tree path decides which value stays.
            for (auto it = first; it + 1 < m_members.end(); ++it) {
                if (it->key == (it + 1)->key) return false;
            }
            // Each member range already holds its key, colon and canonical value, with nested
            // objects finished, so joining the ranges with commas in key order gives the sorted
            // text.
            m_scratch.clear();
            for (auto it = first; it != m_members.end(); ++it) {
                if (it != first) m_scratch += ',';
                m_scratch.append(m_out, it->begin, it->end - it->begin);
            }
            // Everything after content is this object's members and commas, so replacing it up to
            // the end swaps in the sorted copy before the closing brace.
            m_out.replace(content, std::string::npos, m_scratch);
        }
        m_members.resize(base);
        m_out += '}';
        return true;
    }

    // A string the writer's way. Text that came without escapes has no
    // quotation mark, reverse solidus or control character (string() refuses
    // raw ones), so it is written as it stands, in one append.
    void put_string(std::string_view decoded) {
        // Decoded text with escapes may hold quotation marks or control characters, so it goes
        // through the escaping writer.
        if (m_last_escaped) {
            append_json_string(m_out, decoded);
            return;
        }
        m_out += '"';
        m_out += decoded;
        m_out += '"';
    }

    // A string token; `decoded` views the input when it has no escapes, or a
    // kept copy when it does. Refuses raw control characters, invalid UTF-8,
    // unknown escapes and unpaired surrogates.
    bool string(std::string_view& decoded) {
        ++m_pos;  // opening quote
        const std::size_t start = m_pos;
        bool escaped = false;
        while (!at_end()) {
            const auto c = static_cast<unsigned char>(m_text[m_pos]);
            if (c == '"') break;
            if (c < 0x20) return false;
            // The backslash and the byte after it are both skipped here; whether the escape is
            // valid is judged later by unescape(). A backslash at the very end moves the cursor
            // past the text, and the at_end check below refuses it.
            if (c == '\\') {
                escaped = true;
                m_pos += 2;
                continue;
            }
            if (c < 0x80) {
                ++m_pos;
                continue;
            }
            // A non-ASCII byte must start a well-formed sequence, which is then taken whole.
            const std::size_t length = utf8_sequence(m_pos);
            if (length == 0) return false;
            m_pos += length;
        }
        if (at_end()) return false;
        const std::string_view raw = m_text.substr(start, m_pos - start);
        ++m_pos;  // closing quote
        m_last_escaped = escaped;
        if (!escaped) {
            decoded = raw;
            return true;
        }
        // The decoded copy is kept for the life of the Canonicaliser, since a key's view stays on
        // m_members until its object is done.
        std::string& kept = m_keys.emplace_back();
        if (!unescape(raw, kept)) return false;
        decoded = kept;
        return true;
    }

    // Length of the well-formed UTF-8 sequence at `at` (lead byte >= 0x80), or 0.
    std::size_t utf8_sequence(std::size_t at) const {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(m_text[at + i]); };
        const unsigned char lead = byte(0);
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // UTF-8 rules: C0, C1 and leads above F4 are refused. E0 and F0 raise the second byte's
        // floor against overlong forms, ED caps it against surrogates, and F4 caps it at U+10FFFF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return 0;
        }
        // Length is checked before any continuation byte is read, so a sequence cut by the end of
        // the text is refused without reading past it.
        if (at + length > m_text.size()) return 0;
        if (byte(1) < low || byte(1) > high) return 0;
        for (std::size_t i = 2; i < length; ++i) {
            if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
        }
        return length;
    }

    static bool hex4(std::string_view raw, std::size_t at, unsigned& out) {
        if (at + 4 > raw.size()) return false;
        out = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const char c = raw[at + i];
            out <<= 4;
            if (c >= '0' && c <= '9')
                out |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                out |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                out |= static_cast<unsigned>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    // code never exceeds U+10FFFF, since a surrogate pair gives at most 0x10000 + 0xFFC00 + 0x3FF.
    // Below 0x80 it takes one byte, and then two, three or four as it grows.
    static void put_utf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    static bool unescape(std::string_view raw, std::string& out) {
        out.reserve(raw.size());
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '\\') {
                out += raw[i];
                continue;
            }
            if (++i >= raw.size()) return false;
            switch (raw[i]) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                unsigned code = 0;
                if (!hex4(raw, i + 1, code)) return false;
                i += 4;
                if (code >= 0xDC00 && code <= 0xDFFF) return false;
                if (code >= 0xD800 && code <= 0xDBFF) {
                    unsigned low = 0;
                    if (i + 2 >= raw.size() || raw[i + 1] != '\\' || raw[i + 2] != 'u') return false;
                    if (!hex4(raw, i + 3, low) || low < 0xDC00 || low > 0xDFFF) return false;
                    i += 6;
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                put_utf8(out, code);
                break;
            }
            default:
                return false;
            }
        }
        return true;
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // JSON's number grammar. Plain integers of up to 18 digits are written as
    // they stand (the writer prints the same digits); other numbers go
    // through the double the tree would hold.
    bool number() {
        const std::size_t start = m_pos;
        if (!at_end() && peek() == '-') ++m_pos;
        if (at_end() || !digit(peek())) return false;
        // A leading zero takes no more digits, so "01" ends the number after the zero and the
        // array then meets an unexpected '1'.
        if (peek() == '0') {
            ++m_pos;
        } else {
            while (!at_end() && digit(peek())) ++m_pos;
        }
        bool integer = true;
        if (!at_end() && peek() == '.') {
            integer = false;
            ++m_pos;
            if (at_end() || !digit(peek())) return false;
            while (!at_end() && digit(peek())) ++m_pos;
        }
        if (!at_end() && (peek() == 'e' || peek() == 'E')) {
            integer = false;
            ++m_pos;
            if (!at_end() && (peek() == '+' || peek() == '-')) ++m_pos;
            if (at_end() || !digit(peek())) return false;
            while (!at_end() && digit(peek())) ++m_pos;
        }
        const std::string_view token = m_text.substr(start, m_pos - start);
        if (integer) {
            const std::size_t digits = token.size() - (token[0] == '-' ? 1 : 0);
            // The digit count leaves out the sign. 123456789012345678 passes with 18 digits, while
            // 1234567890123456789 and "-0" are refused for the tree path.
            if (digits > 18 || token == "-0") return false;
            m_out += token;
            return true;
        }
        double parsed = 0;
        const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), parsed);
        // from_chars reports a value such as 1e400 as out of range, and the finite check refuses
        // any infinity that got through. The double is printed afresh, because input spellings
        // such as 1.0 or 1e2 need not be the stored form.
        if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(parsed)) return false;
        m_out += js_number_text(parsed);
        return true;
    }
};

}  // namespace

std::optional<std::string> canonical_json_text(std::string_view text, std::size_t max_depth) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") return std::nullopt;
    return Canonicaliser(text, max_depth).run();
}

// Example: {"a":{"b":[true]}} with limit 2 returns 10 when counting containers, where the array
// opens with two already around it. Counting values it returns 6, where the key "b" starts inside
// two containers, since keys count as values here.
std::optional<std::size_t> first_nesting_past(std::string_view text, std::size_t limit, Nesting count) {
    std::size_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (const char c = text[i]) {
        case ' ':
        case '\t':
        case '\n':
        case '\r':
        case ',':
        case ':':
            continue;
        case ']':
        case '}':
            if (depth > 0) --depth;
            continue;
        case '[':
        case '{':
            if (depth >= limit) return i;
            ++depth;
            continue;
        default:
            // In Values mode the first byte of any scalar, a key included, is checked. In either
            // mode a string is then skipped whole so its brackets do not count, and i lands on its
            // closing quote.
            if (count == Nesting::Values && depth >= limit) return i;
            if (c == '"') i = closing_quote(text, i + 1);
        }
    }
    return std::nullopt;
}

}  // namespace stallwise
