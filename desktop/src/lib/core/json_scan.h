// The one place that reads JSON text without building a tree: the check and
// rewrite of a document into its stored form, and the measure of how deep a
// text nests. Both run over many-megabyte texts (the cache document), where
// a tree of nlohmann values, written out again and freed, took most of a
// command's time, and both stay free of recursion, so a hostile text cannot
// exhaust a thread's stack.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace stallwise {

// The text to_json_text(Json::parse(text)) gives (compact, object members in
// ascending key order at every level, strings and numbers written the
// writer's way), for the JSON texts this one pass understands; nullopt for
// anything else: invalid JSON, a byte order mark, nesting deeper than
// `max_depth`, duplicate keys, integers of more than 18 digits, "-0", numbers
// out of double range. Callers then take the tree path, which gives the
// same result or the parser's error.
std::optional<std::string> canonical_json_text(std::string_view text, std::size_t max_depth);

// What counts as a level when measuring nesting.
enum class Nesting {
    // Arrays and objects: a container opened inside `limit` others is past it.
    Containers,
    // Every value: any value (a scalar too) that starts inside `limit`
    // containers is past it, as nlohmann's parse callbacks count depth.
    Values,
};

// Offset of the first byte that starts a value past `limit`, or nullopt. Only
// strings are understood (brackets inside them do not count); the text is not
// otherwise checked, so callers judge it as JSON separately.
std::optional<std::size_t> first_nesting_past(std::string_view text, std::size_t limit, Nesting count);

}  // namespace stallwise
