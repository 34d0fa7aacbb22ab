#include "core/command_error.h"

#include "core/json_text.h"
#include "platform/file_io.h"
#include "platform/utf8_text.h"

namespace stallwise {
namespace {

// Underlying errors quote what they met (a parser's "last read" bytes of a
// cloud reply or cache file, a file name), which need not be UTF-8. The page
// receives this text as a string and parses it as JSON, so each byte that
// breaks UTF-8 becomes U+FFFD rather than making the whole text unreadable.
std::string well_formed(std::string_view text) {
    std::string out;
    while (const auto bad = platform::first_invalid_utf8(text)) {
        out.append(text.substr(0, *bad));
        out += "\xEF\xBF\xBD";
        text.remove_prefix(*bad + 1);
    }
    out.append(text);
    return out;
}

}  // namespace

std::string CommandError::to_json() const {
    std::string out = "{\"code\":";
    append_json_string(out, well_formed(code));
    out += ",\"message\":";
    append_json_string(out, well_formed(message));
    out += ",\"status\":";
    out += status ? std::to_string(*status) : "null";
    out += '}';
    return out;
}

CommandError command_error(std::string_view sentence, ErrorCode code, std::optional<int> status) {
    return CommandError{std::string(code.text), std::string(sentence), status};
}

CommandError command_error_from_string(std::string message, ErrorCode code, std::optional<int> status) {
    return CommandError{std::string(code.text), std::move(message), status};
}

CommandError os_error(ErrorCode code, int error_number) {
    return command_error_from_string(platform::os_error_text(error_number), code);
}

}  // namespace stallwise
