#include "ipc/posted_json.h"

#include "core/json_scan.h"

namespace stallwise::ipc {
namespace {

// The parser ends its input at a NUL byte and skips a leading byte order
// mark, so it would read a value from less than the page posted. Neither is
// JSON text: such a text is refused whole, as it would be inside a message.
bool parser_reads_less(std::string_view text) {
    return text.find('\0') != std::string_view::npos || text.starts_with("\xEF\xBB\xBF");
}

tl::unexpected<Refusal> not_json_text() { return tl::unexpected(Refusal("invalid IPC message: not JSON text")); }

}  // namespace

tl::expected<Json, Refusal> parse_posted_json(std::string_view text, std::size_t enclosing) {
    if (parser_reads_less(text)) return not_json_text();
    // The parser itself does not recurse; the depth is measured by a scan of
    // the text (a parse callback did the same but tripled the parse time of
    // a large cache document) and judged once the text is known to be JSON.
    Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return not_json_text();
    if (enclosing >= kMaxMessageDepth || first_nesting_past(text, kMaxMessageDepth - enclosing, Nesting::Values)) {
        return tl::unexpected("invalid IPC message: nested deeper than " + std::to_string(kMaxMessageDepth) +
                              " levels");
    }
    return value;
}

tl::expected<void, Refusal> settle_raw_argument(Json& args, const RawArgument& raw) {
    auto value = parse_posted_json(raw.text, kArgumentDepth);
    if (!value) return tl::unexpected(std::move(value.error()));
    args[raw.key] = std::move(*value);
    return {};
}

}  // namespace stallwise::ipc
