/*
 * Parses and serialises URL hosts. Bracketed input goes through the IPv6 parser and is written
 * back in compressed form. A host of a non-special URL is checked and percent-encoded as an opaque
 * host. Anything else is percent-decoded, passed to domain_to_ascii and rechecked, and a domain
 * whose last label looks numeric is replaced by its dotted-decimal IPv4 form. Each parser signals
 * failure with std::nullopt, which parse_host passes on.
 */
#include "url/host.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "url/code_points.h"
#include "url/idna.h"

namespace stallwise::url {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_ascii_hex_digit(char32_t c) {
    return is_ascii_digit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}
unsigned hex_value(char32_t c) {
    if (is_ascii_digit(c)) return static_cast<unsigned>(c - U'0');
    if (c >= U'a' && c <= U'f') return static_cast<unsigned>(c - U'a' + 10);
    return static_cast<unsigned>(c - U'A' + 10);
}

bool is_forbidden_host_code_point(char32_t c) {
    switch (c) {
    case U'\0':
    case U'\t':
    case U'\n':
    case U'\r':
    case U' ':
    case U'#':
    case U'/':
    case U':':
    case U'<':
    case U'>':
    case U'?':
    case U'@':
    case U'[':
    case U'\\':
    case U']':
    case U'^':
    case U'|':
        return true;
    default:
        return false;
    }
}

bool is_forbidden_domain_code_point(char32_t c) {
    // Beyond the host set, domains also refuse every C0 control, '%' and DEL.
    return is_forbidden_host_code_point(c) || c <= 0x1F || c == U'%' || c == 0x7F;
}

// ---- IPv6 -------------------------------------------------------------

using Ipv6 = std::array<std::uint16_t, 8>;

std::optional<Ipv6> parse_ipv6(std::u32string_view input) {
    Ipv6 address{};
    std::size_t piece = 0;
    std::optional<std::size_t> compress;
    std::size_t p = 0;
    // Reading past the end yields char32_t(-1), which matches no digit, ':' or '.', so it acts as
    // end of input.
    const auto at = [&](std::size_t i) { return i < input.size() ? input[i] : char32_t(-1); };
    const char32_t eof = char32_t(-1);

    // A leading ':' must begin "::". For "::1", piece and compress both become 1, the 1 lands in
    // address[1] and the swaps below move it to address[7].
    if (at(p) == U':') {
        if (at(p + 1) != U':') return std::nullopt;
        p += 2;
        compress = ++piece;
    }
    while (at(p) != eof) {
        if (piece == 8) return std::nullopt;
        if (at(p) == U':') {
            // The ':' that ends a piece was already consumed, so a ':' here means "::", and a
            // second one is refused.
            if (compress) return std::nullopt;
            ++p;
            compress = ++piece;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        // At most four hex digits form a piece; a fifth leaves p on a digit, which the
        // end-of-piece check refuses.
        while (length < 4 && is_ascii_hex_digit(at(p))) {
            value = value * 0x10 + hex_value(at(p));
            ++p;
            ++length;
        }
        if (at(p) == U'.') {
            // An IPv4 address in the last two pieces.
            if (length == 0) return std::nullopt;
            // The hex digits just read are re-read as the first decimal part, and the dotted quad
            // needs two free pieces, so piece may be at most 6.
            p -= length;
            if (piece > 6) return std::nullopt;
            int numbers_seen = 0;
            while (at(p) != eof) {
                std::optional<unsigned> ipv4_piece;
                if (numbers_seen > 0) {
                    if (at(p) == U'.' && numbers_seen < 4)
                        ++p;
                    else
                        return std::nullopt;
                }
                if (!is_ascii_digit(at(p))) return std::nullopt;
                while (is_ascii_digit(at(p))) {
                    const unsigned number = static_cast<unsigned>(at(p) - U'0');
                    if (!ipv4_piece)
                        ipv4_piece = number;
                    else if (*ipv4_piece == 0)
                        return std::nullopt;  // no leading zeros
                    else
                        *ipv4_piece = *ipv4_piece * 10 + number;
                    if (*ipv4_piece > 255) return std::nullopt;
                    ++p;
                }
                address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + *ipv4_piece);
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4) ++piece;
            }
            if (numbers_seen != 4) return std::nullopt;
            break;
        }
        if (at(p) == U':') {
            ++p;
            if (at(p) == eof) return std::nullopt;
        } else if (at(p) != eof) {
            return std::nullopt;
        }
        address[piece] = static_cast<std::uint16_t>(value);
        ++piece;
    }
    if (compress) {
        // Pieces written after "::" move to the end and the gap stays zero; for "1::2", compress
        // is 2 and address[2] swaps with address[7].
        std::size_t swaps = piece - *compress;
        piece = 7;
        while (piece != 0 && swaps > 0) {
            std::swap(address[piece], address[*compress + swaps - 1]);
            --piece;
            --swaps;
        }
    } else if (piece != 8) {
        return std::nullopt;
    }
    return address;
}

std::string serialize_ipv6(const Ipv6& address) {
    // The first longest run of zero pieces, when longer than one, becomes "::".
    std::optional<std::size_t> compress;
    // best starts at 1, so only runs of two or more zeros compress, and the strict comparison
    // keeps the first of equal runs: {1,0,0,2,0,0,0,3} prints [1:0:0:2::3].
    std::size_t best = 1;
    for (std::size_t i = 0; i < 8;) {
        if (address[i] != 0) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < 8 && address[end] == 0) ++end;
        if (end - i > best) {
            best = end - i;
            compress = i;
        }
        i = end;
    }
    std::string out = "[";
    for (std::size_t i = 0; i < 8; ++i) {
        // At index 0 the run needs both colons, elsewhere the previous piece wrote one; skipping
        // best-1 pieces plus the loop step lands after the run, so all zeros give "[::]".
        if (compress && i == *compress) {
            out += i == 0 ? "::" : ":";
            i += best - 1;
            continue;
        }
        std::string piece;
        unsigned value = address[i];
        do {
            piece.insert(piece.begin(), kHexDigits[value % 16]);
            value /= 16;
        } while (value != 0);
        out += piece;
        if (i != 7) out += ':';
    }
    out += ']';
    return out;
}

// ---- IPv4 -------------------------------------------------------------

// Larger than any IPv4 part can be; longer digit runs stop growing here.
constexpr std::uint64_t kNumberCap = std::uint64_t{1} << 40;

// An IPv4 number in decimal, octal ("0" prefix) or hexadecimal ("0x").
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
    // A bare "0x" leaves no digits and gives 0, and a single "0" stays decimal.
    if (input.empty()) return std::nullopt;
    unsigned radix = 10;
    if (input.size() >= 2 && (input.starts_with("0x") || input.starts_with("0X"))) {
        input.remove_prefix(2);
        radix = 16;
    } else if (input.size() >= 2 && input[0] == '0') {
        input.remove_prefix(1);
        radix = 8;
    }
    std::uint64_t value = 0;
    for (const char c : input) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
        if (digit >= radix) return std::nullopt;
        // Clamping keeps long inputs from overflowing while still failing every range check in
        // parse_ipv4.
        value = std::min(value * radix + digit, kNumberCap);
    }
    return value;
}

std::vector<std::string_view> split_on_dots(std::string_view text) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t dot = text.find('.');
        parts.push_back(text.substr(0, dot));
        // Text without dots gives one part, so parts is never empty; a trailing dot gives an empty
        // last part.
        if (dot == std::string_view::npos) return parts;
        text.remove_prefix(dot + 1);
    }
}

bool ends_in_a_number(std::string_view domain) {
    auto parts = split_on_dots(domain);
    // One trailing dot is ignored: "example.com." checks "com", which fails because 'c' is not
    // below radix 10.
    if (parts.back().empty()) {
        if (parts.size() == 1) return false;
        parts.pop_back();
    }
    const std::string_view last = parts.back();
    // An all-digit label counts even when parse_ipv4_number refuses it, so "09" goes on to
    // parse_ipv4, which fails on the octal 9 and rejects the host.
    if (!last.empty() && std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return true;
    return parse_ipv4_number(last).has_value();
}

std::optional<std::string> parse_ipv4(std::string_view input) {
    auto parts = split_on_dots(input);
    if (parts.back().empty() && parts.size() > 1) parts.pop_back();
    if (parts.size() > 4) return std::nullopt;
    std::vector<std::uint64_t> numbers;
    for (const std::string_view part : parts) {
        const auto number = parse_ipv4_number(part);
        if (!number) return std::nullopt;
        numbers.push_back(*number);
    }
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255) return std::nullopt;
    }
    // Every part but the last is one byte; the last fills the remaining bytes, so with two parts
    // it must be below 2^24. "0x7f.1" gives 127 << 24 plus 1, written 127.0.0.1.
    if (numbers.back() >= (std::uint64_t{1} << (8 * (5 - numbers.size())))) return std::nullopt;
    std::uint64_t address = numbers.back();
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (!out.empty()) out += '.';
        out += std::to_string((address >> shift) & 0xFF);
    }
    return out;
}

// ---- Domains and opaque hosts -----------------------------------------

std::string percent_decode(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A '%' without two hex digits after it stays a literal byte.
        if (bytes[i] == '%' && i + 2 < bytes.size() && is_ascii_hex_digit(static_cast<unsigned char>(bytes[i + 1])) &&
            is_ascii_hex_digit(static_cast<unsigned char>(bytes[i + 2]))) {
            out += static_cast<char>(hex_value(static_cast<unsigned char>(bytes[i + 1])) * 16 +
                                     hex_value(static_cast<unsigned char>(bytes[i + 2])));
            i += 2;
        } else {
            out += bytes[i];
        }
    }
    return out;
}

std::optional<std::string> parse_domain(std::u32string_view input) {
    // Percent-decoded bytes read as UTF-8; anything ill-formed becomes
    // U+FFFD, which domain to ASCII refuses.
    const std::string domain = utf8_encode(utf8_decode(percent_decode(utf8_encode(input))));
    auto ascii = domain_to_ascii(domain);
    if (!ascii) return std::nullopt;
    if (std::any_of(ascii->begin(), ascii->end(),
                    [](char c) { return is_forbidden_domain_code_point(static_cast<unsigned char>(c)); })) {
        return std::nullopt;
    }
    // A domain such as "0x7f.1" comes back in dotted-decimal form, or fails when parse_ipv4
    // refuses it.
    if (ends_in_a_number(*ascii)) return parse_ipv4(*ascii);
    return ascii;
}

std::optional<std::string> parse_opaque_host(std::u32string_view input) {
    // '%' is not in the forbidden set, so an existing escape like "%41" passes through unchanged.
    if (std::any_of(input.begin(), input.end(), is_forbidden_host_code_point)) return std::nullopt;
    // UTF-8 percent-encoded with the C0 control percent-encode set.
    std::string out;
    for (const char32_t c : input) {
        // Printable ASCII is copied; controls and anything above 0x7E are encoded byte by byte, so
        // U+00E9 becomes "%C3%A9".
        if (c > 0x1F && c < 0x7F) {
            out += static_cast<char>(c);
            continue;
        }
        std::string bytes;
        utf8_append(bytes, c);
        for (const char byte : bytes) {
            const auto value = static_cast<unsigned char>(byte);
            out += '%';
            out += kUpperHexDigits[value >> 4];
            out += kUpperHexDigits[value & 0xF];
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> parse_host(std::u32string_view input, bool special) {
    // Requiring the closing ']' also guarantees two code points for the substr; "[]" fails in
    // parse_ipv6 because no piece is read.
    if (input.starts_with(U'[')) {
        if (!input.ends_with(U']')) return std::nullopt;
        const auto address = parse_ipv6(input.substr(1, input.size() - 2));
        if (!address) return std::nullopt;
        return serialize_ipv6(*address);
    }
    if (!special) return parse_opaque_host(input);
    return parse_domain(input);
}

}  // namespace stallwise::url
