// The failure value of every own command. The page receives it as compact
// JSON text with the keys in the order code, message, status.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace stallwise {

struct CommandError {
    std::string code;
    std::string message;
    std::optional<int> status;

    // Compact JSON: {"code":…,"message":…,"status":…|null}.
    std::string to_json() const;

    bool operator==(const CommandError&) const = default;
};

// A failure with a fixed sentence of its own.
CommandError command_error(std::string_view message, std::string_view code,
                           std::optional<int> status = std::nullopt);

// A failure whose message is the text of an underlying error, kept unchanged.
CommandError command_error_from_string(std::string message, std::string_view code,
                                       std::optional<int> status = std::nullopt);

}  // namespace stallwise
