// The failure value of every own command. The page receives it as compact
// JSON text with the keys in the order code, message, status.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/error_code.h"

namespace stallwise {

struct CommandError {
    std::string code;
    std::string message;
    std::optional<int> status;

    // Compact JSON: {"code":…,"message":…,"status":…|null}.
    std::string to_json() const;

    bool operator==(const CommandError&) const = default;
};

// A failure whose message is a fixed sentence of this program's own.
CommandError command_error(std::string_view sentence, ErrorCode code, std::optional<int> status = std::nullopt);

// A failure whose message is an underlying error's text, passed on unchanged.
CommandError command_error_from_string(std::string message, ErrorCode code, std::optional<int> status = std::nullopt);

// A failed system call: the system's text for `error_number` in the form
// "<system message> (os error N)".
CommandError os_error(ErrorCode code, int error_number);

}  // namespace stallwise
