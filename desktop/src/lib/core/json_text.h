// Compact JSON text as the page's JSON.stringify would write it, with object
// members in ascending key order (nlohmann's default object keeps them
// sorted). Integers stay integers; other numbers use the shortest text that
// reads back to the same double, in JavaScript's notation (1e+21, 1e-7).
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace stallwise {

using Json = nlohmann::json;

std::string to_json_text(const Json& value);

// Appends `text` as a JSON string literal: quotation mark, reverse solidus
// and control characters escaped, everything else (UTF-8 included) as is.
void append_json_string(std::string& out, std::string_view text);

// The JavaScript form of a double (Number.prototype.toString).
std::string js_number_text(double value);

}  // namespace stallwise
