/*
 * Turns a parsed JSON document into compact text with no whitespace. to_json_text starts an empty
 * buffer and append_value walks the tree recursively, appending to that one string rather than
 * building pieces. Strings go through append_json_string and doubles through js_number_text.
 * Arrays and objects put commas between members, and object members come out in the order the
 * object iterates them.
 */
#include "core/json_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace stallwise {
namespace {

// Dispatches on the stored type, so integers parsed as integers stay integral: the largest
// unsigned 64-bit value prints exactly through to_string instead of passing through a double.
void append_value(std::string& out, const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        out += "null";
        return;
    case Json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        return;
    case Json::value_t::number_integer:
        out += std::to_string(value.get<std::int64_t>());
        return;
    case Json::value_t::number_unsigned:
        out += std::to_string(value.get<std::uint64_t>());
        return;
    case Json::value_t::number_float:
        // A float that holds a whole number, such as a parsed 2.0, comes out as 2, as in
        // JavaScript.
        out += js_number_text(value.get<double>());
        return;
    case Json::value_t::string:
        append_json_string(out, value.get_ref<const std::string&>());
        return;
    case Json::value_t::binary:
        // Never produced by the parser; written as the array of its bytes.
        append_value(out, Json(value.get_binary()));
        return;
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto& item : value) {
            // The first flag suppresses the comma before the first member, so an empty array gives
            // [] and a one-element array gets no comma at all.
            if (!first) out += ',';
            first = false;
            append_value(out, item);
        }
        out += ']';
        return;
    }
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (!first) out += ',';
            first = false;
            append_json_string(out, key);
            out += ':';
            append_value(out, item);
        }
        out += '}';
        return;
    }
    }
}

}  // namespace

std::string to_json_text(const Json& value) {
    std::string out;
    append_value(out, value);
    return out;
}

void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    // Bytes are read as unsigned so that UTF-8 bytes above 0x7f compare as large values, skip the
    // control-character branch and are copied unchanged.
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

std::string js_number_text(double value) {
    if (std::isnan(value) || std::isinf(value)) return "null";  // as JSON.stringify
    if (value == 0) return "0";                                 // -0 too

    // Shortest round-trip digits in scientific form: d[.ddd]e±x.
    char buf[64];
    // With no precision given, to_chars picks the shortest digits that read back to the same
    // double: 123.456 gives 1.23456e+02.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, end);
    std::string sign;
    if (sci[0] == '-') {
        sign = "-";
        sci.erase(0, 1);
    }
    auto e = sci.find('e');
    std::string digits = sci.substr(0, e);
    // For 123.456 the exponent is 2; once the point is removed, digits is 123456. That gives k=6
    // digits and n=3 digits before the decimal point.
    int exponent = std::stoi(sci.substr(e + 1));
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1;  // position of the decimal point

    std::string out = sign;
    // All the digits fall before the point and are padded with zeros. 1e20 has digits 1 and n=21,
    // so twenty zeros follow; 1e21 has n=22 and falls through to exponent form.
    if (k <= n && n <= 21) {
        out += digits;
        out.append(static_cast<size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<size_t>(n));
        out += '.';
        out += digits.substr(static_cast<size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-n), '0');
        out += digits;
    } else {
        // Exponent form always carries an explicit sign. 1.5e-7 has digits 15 and n=-6, giving
        // 1.5e-7; 1e21 has digits 1 and n=22, giving 1e+21 with no point.
        out += digits.substr(0, 1);
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += (n - 1 >= 0) ? '+' : '-';
        out += std::to_string(std::abs(n - 1));
    }
    return out;
}

}  // namespace stallwise
