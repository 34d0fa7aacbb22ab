#include <string>
#include <utility>
#include <vector>

#include "commands/cache_file.h"
#include "commands/commands.h"
#include "core/json_scan.h"
#include "platform/app_data_dir.h"
#include "platform/file_io.h"
#include "platform/utf8_text.h"

namespace stallwise {
namespace {

CommandError encode_failure(std::string message) {
    return command_error_from_string(std::move(message), error_code::cache_encode_failed);
}

// The writer recurses and writes strings byte for byte, so check first,
// without recursion, that the value is shallow enough and that every key and
// string is UTF-8: a document written otherwise could never be read back.
std::optional<CommandError> unwritable(const Json& cache) {
    std::vector<std::pair<const Json*, std::size_t>> pending{{&cache, 0}};
    const auto bad_text = [](const std::string& text) -> std::optional<CommandError> {
        if (auto at = platform::first_invalid_utf8(text)) {
            return encode_failure("invalid UTF-8 byte at index " + std::to_string(*at));
        }
        return std::nullopt;
    };
    while (!pending.empty()) {
        const auto [value, depth] = pending.back();
        pending.pop_back();
        if (value->is_string()) {
            if (auto failure = bad_text(value->get_ref<const std::string&>())) return failure;
            continue;
        }
        if (!value->is_structured()) continue;
        if (depth + 1 > kMaxCacheDepth) return encode_failure("recursion limit exceeded");
        if (value->is_object()) {
            for (const auto& [key, item] : value->items()) {
                if (auto failure = bad_text(key)) return failure;
                pending.emplace_back(&item, depth + 1);
            }
        } else {
            for (const auto& item : *value) pending.emplace_back(&item, depth + 1);
        }
    }
    return std::nullopt;
}

// The steps after the document has its stored text: into the temporary
// file, synced, then renamed over the cache file.
Result<Json> store_text(const std::filesystem::path& folder, std::string_view text) {
    const auto temp = folder / kCacheTempFileName;
    if (auto written = platform::write_whole_file(temp, text, /*durable=*/true); !written) {
        return fail(command_error_from_string(written.error(), error_code::cache_write_failed));
    }
    if (auto replaced = platform::replace_file(temp, folder / kCacheFileName); !replaced) {
        return fail(command_error_from_string(replaced.error(), error_code::cache_replace_failed));
    }
    return Json(nullptr);
}

}  // namespace

// The old document is replaced by a rename over it, never deleted first: at
// every moment the cache file holds either the previous document or the new
// one, so an interrupted write can no longer leave the vendor without a
// cache.
Result<Json> cache_write(CommandEnv& env, const Json& cache) {
    auto folder = platform::create_app_data_dir(env.app_data);
    if (!folder) return fail(folder.error());
    if (auto failure = unwritable(cache)) return fail(*failure);
    std::string text;
    text.reserve(128);
    text += to_json_text(cache);
    return store_text(*folder, text);
}

std::optional<Result<Json>> cache_write_text(CommandEnv& env, std::string_view posted_text) {
    // Refuses everything the tree path would (bad UTF-8, too deep, not JSON)
    // and anything it might write differently: those take the tree path.
    auto stored = canonical_json_text(posted_text, kMaxCacheDepth);
    if (!stored) return std::nullopt;
    auto folder = platform::create_app_data_dir(env.app_data);
    if (!folder) return fail(folder.error());
    return store_text(*folder, *stored);
}

}  // namespace stallwise
