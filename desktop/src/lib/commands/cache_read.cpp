#include "commands/cache_read.h"

#include <string>

#include "commands/cache_text.h"
#include "commands/commands.h"
#include "platform/app_data_dir.h"
#include "platform/file_io.h"

namespace stallwise {
namespace {

struct Position {
    std::size_t line;
    std::size_t column;
};

// 1-based line, and 1-based column of the byte at `offset` in its line.
Position position_of(std::string_view text, std::size_t offset) {
    Position position{1, 1};
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++position.line;
            position.column = 1;
        } else {
            ++position.column;
        }
    }
    return position;
}

CommandError invalid(std::string description, Position at) {
    return command_error_from_string(std::move(description) + " at line " + std::to_string(at.line) +
                                         " column " + std::to_string(at.column),
                                     "cache_invalid");
}

// Where the nesting first passes the limit, found without recursion.
std::optional<std::size_t> too_deep_at(std::string_view text) {
    std::size_t depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxCacheDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::nullopt;
}

// nlohmann writes "[json.exception.parse_error.101] parse error at line 1,
// column 2: <description>"; keep the description, position at its end.
std::string parse_error_description(const char* what) {
    std::string text(what);
    const std::size_t colon = text.find(": ");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

}  // namespace

Result<Json> parse_cache_text(std::string_view text) {
    // The parser would skip a byte order mark silently; the cache never has one.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") return fail(invalid("unexpected byte order mark", {1, 1}));
    if (auto at = too_deep_at(text)) return fail(invalid("recursion limit exceeded", position_of(text, *at)));
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& error) {
        // error.byte is 1-based: the byte the parser stopped at.
        const std::size_t offset = error.byte > 0 ? error.byte - 1 : 0;
        return fail(invalid(parse_error_description(error.what()), position_of(text, offset)));
    } catch (const Json::exception& error) {
        // Number overflow and the like carry no position of their own.
        return fail(command_error_from_string(parse_error_description(error.what()), "cache_invalid"));
    }
}

Result<Json> cache_read(CommandEnv& env) {
    auto folder = platform::resolve_app_data_dir(env.app_data);
    if (!folder) return fail(folder.error());
    const auto file = *folder / kCacheFileName;
    // Nothing stored yet (or the folder is missing or unreadable): no cache.
    if (!platform::attributes_readable(file)) return Json(nullptr);
    auto text = platform::read_utf8_file(file);
    if (!text) return fail(command_error_from_string(text.error(), "cache_read_failed"));
    return parse_cache_text(*text);
}

Result<std::string> cache_read_text(CommandEnv& env) {
    auto folder = platform::resolve_app_data_dir(env.app_data);
    if (!folder) return fail(folder.error());
    const auto file = *folder / kCacheFileName;
    if (!platform::attributes_readable(file)) return std::string("null");
    auto text = platform::read_utf8_file(file);
    if (!text) return fail(command_error_from_string(text.error(), "cache_read_failed"));
    if (auto stored = canonical_json_text(*text, kMaxCacheDepth)) return std::move(*stored);
    auto parsed = parse_cache_text(*text);
    if (!parsed) return fail(parsed.error());
    return to_json_text(*parsed);
}

}  // namespace stallwise
