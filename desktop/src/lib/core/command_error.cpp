#include "core/command_error.h"

#include "core/json_text.h"

namespace stallwise {

std::string CommandError::to_json() const {
    std::string out = "{\"code\":";
    append_json_string(out, code);
    out += ",\"message\":";
    append_json_string(out, message);
    out += ",\"status\":";
    out += status ? std::to_string(*status) : "null";
    out += '}';
    return out;
}

CommandError command_error(std::string_view message, std::string_view code,
                           std::optional<int> status) {
    return CommandError{std::string(code), std::string(message), status};
}

CommandError command_error_from_string(std::string message, std::string_view code,
                                       std::optional<int> status) {
    return CommandError{std::string(code), std::move(message), status};
}

}  // namespace stallwise
