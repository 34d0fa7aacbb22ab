/*
 * Answers the cache read in two forms: cache_read parses the stored file into a tree, while
 * cache_read_text returns JSON text, trying canonical_json_text first.
 */
#include <string>

#include "commands/cache_file.h"
#include "commands/commands.h"
#include "core/json_scan.h"

namespace stallwise {

Result<Json> cache_read(CommandEnv& env) {
    auto text = read_cache_file(env.app_data);
    if (!text) return fail(text.error());
    // Nothing stored yet (or the folder is missing or unreadable): no cache.
    if (!*text) return Json(nullptr);
    return parse_cache_text(**text);
}

Result<std::string> cache_read_text(CommandEnv& env) {
    auto text = read_cache_file(env.app_data);
    if (!text) return fail(text.error());
    if (!*text) return std::string("null");
    // Otherwise the full parse either fails with cache_read's error or rebuilds the text from the
    // tree.
    if (auto stored = canonical_json_text(**text, kMaxCacheDepth)) return std::move(*stored);
    auto parsed = parse_cache_text(**text);
    if (!parsed) return fail(parsed.error());
    return to_json_text(*parsed);
}

}  // namespace stallwise
