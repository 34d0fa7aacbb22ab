// The cache document's JSON text in its stored form without building a
// document tree: parsing a many-megabyte workspace into nlohmann values,
// writing it out again and freeing it took most of a cache command's time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace stallwise {

// The text to_json_text(Json::parse(text)) gives (compact, object members in
// ascending key order at every level, strings and numbers written the
// writer's way), for the JSON texts this fast path understands; nullopt for
// anything else: invalid JSON, a byte order mark, nesting deeper than
// `max_depth`, duplicate keys, integers of more than 18 digits, "-0", numbers
// out of double range. Callers then take the tree path, which gives the
// same result or the parser's error.
std::optional<std::string> canonical_json_text(std::string_view text, std::size_t max_depth);

}  // namespace stallwise
