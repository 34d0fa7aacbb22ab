// The cache document's file: its names in the data folder, how deep a
// document may nest, and how the stored text is read back. Shared by
// cache_read and cache_write.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/json_text.h"
#include "core/result.h"

namespace stallwise {

namespace platform {
class AppDataDir;
}

inline constexpr char kCacheFileName[] = "stallwise-cache.json";
inline constexpr char kCacheTempFileName[] = "stallwise-cache.tmp";

// Deepest nesting of arrays and objects the cache accepts. Real documents
// stay far below it; the limit keeps a hostile document from exhausting the
// stack of the recursive writer.
inline constexpr std::size_t kMaxCacheDepth = 512;

// The stored text of the cache file; nullopt when there is none (nothing
// stored yet, or the folder is missing or unreadable). A file that cannot be
// read gives `cache_read_failed` with the system's text.
Result<std::optional<std::string>> read_cache_file(const platform::AppDataDir& app_data);

// One JSON value with optional white space around it; anything else (an empty
// text, a byte order mark, trailing content, nesting deeper than the limit)
// gives `cache_invalid` with the parser's text and its " at line L column C".
Result<Json> parse_cache_text(std::string_view text);

}  // namespace stallwise
