// The cache document's files and its reading rules, shared by cache_read and
// cache_write.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/json_text.h"
#include "core/result.h"

namespace stallwise {

inline constexpr char kCacheFileName[] = "stallwise-cache.json";
inline constexpr char kCacheTempFileName[] = "stallwise-cache.tmp";

// Deepest nesting of arrays and objects the cache accepts. Real documents
// stay far below it; the limit keeps a hostile document from exhausting the
// stack of the recursive writer.
inline constexpr std::size_t kMaxCacheDepth = 512;

// One JSON value with optional white space around it; anything else (an empty
// text, a byte order mark, trailing content, nesting deeper than the limit)
// gives `cache_invalid` with the parser's text and its " at line L column C".
Result<Json> parse_cache_text(std::string_view text);

// cache_read's answer as the JSON text the page receives: the same value and
// the same errors as to_json_text of cache_read's result, without building
// the document tree when the stored text is plain JSON (it always is when
// cache_write stored it).
struct CommandEnv;
Result<std::string> cache_read_text(CommandEnv& env);

}  // namespace stallwise
