#include "commands/cache_file.h"

#include <string>

#include "core/json_scan.h"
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
    return command_error_from_string(
        std::move(description) + " at line " + std::to_string(at.line) + " column " + std::to_string(at.column),
        error_code::cache_invalid);
}

// The text of a parser exception without nlohmann's "[json.exception.…] "
// prefix and, for a parse error, without its own "parse error at line 1,
// column 2: " (the caller adds the position in its form).
std::string description_of(const nlohmann::detail::exception& error) {
    std::string_view text(error.what());
    if (const std::size_t end = text.find("] "); end != std::string_view::npos) text.remove_prefix(end + 2);
    if (text.starts_with("parse error")) {
        if (const std::size_t colon = text.find(": "); colon != std::string_view::npos) text.remove_prefix(colon + 2);
    }
    return std::string(text);
}

// Builds the tree Json::parse builds, but keeps the position of every error:
// Json::parse throws a number out of double range without one.
class TreeBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    explicit TreeBuilder(Json& tree) : json_sax_dom_parser(tree, false) {}

    // `position` counts the bytes read, the one the parser stopped at included.
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& /*last_token*/, const Exception& error) {
        m_error = {description_of(error), position > 0 ? position - 1 : 0};
        return false;
    }

    struct Error {
        std::string description;
        std::size_t offset;
    };
    const std::optional<Error>& error() const { return m_error; }

private:
    std::optional<Error> m_error;
};

}  // namespace

Result<Json> parse_cache_text(std::string_view text) {
    // The parser would skip a byte order mark silently; the cache never has one.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") return fail(invalid("unexpected byte order mark", {1, 1}));
    if (auto at = first_nesting_past(text, kMaxCacheDepth, Nesting::Containers)) {
        return fail(invalid("recursion limit exceeded", position_of(text, *at)));
    }
    Json value;
    TreeBuilder builder(value);
    Json::sax_parse(text, &builder);
    if (const auto& error = builder.error()) return fail(invalid(error->description, position_of(text, error->offset)));
    // The parser takes a NUL byte between tokens for the end of the input, so
    // a value followed by one (and anything after it) parses; the file still
    // holds more than one JSON value.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        return fail(invalid("syntax error while parsing value - unexpected '<U+0000>'; expected end of input",
                            position_of(text, nul)));
    }
    return value;
}

Result<std::optional<std::string>> read_cache_file(const platform::AppDataDir& app_data) {
    auto folder = platform::resolve_app_data_dir(app_data);
    if (!folder) return fail(folder.error());
    const auto file = *folder / kCacheFileName;
    if (!platform::attributes_readable(file)) return std::nullopt;
    auto text = platform::read_utf8_file(file);
    if (!text) return fail(command_error_from_string(text.error(), error_code::cache_read_failed));
    return std::move(*text);
}

}  // namespace stallwise
