// Argument extraction by key, as the shell does it before a command body runs.
// A failure is the shell's own plain-text refusal (not a CommandError):
//   invalid args `<key>` for command `<name>`: <reason>
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "core/json_text.h"

namespace stallwise::ipc {

// The plain text the shell rejects a call with.
using Refusal = std::string;

template <typename T>
using Extracted = tl::expected<T, Refusal>;

// Required text.
Extracted<std::string> arg_text(const Json& payload, std::string_view key, std::string_view command);
// Optional text: an absent key and JSON null both mean no value.
Extracted<std::optional<std::string>> arg_optional_text(const Json& payload, std::string_view key,
                                                        std::string_view command);
// Any JSON value, null included; the key itself is required.
Extracted<Json> arg_value(const Json& payload, std::string_view key, std::string_view command);
// Optional JSON value: absent and null both mean no value.
Extracted<std::optional<Json>> arg_optional_value(const Json& payload, std::string_view key, std::string_view command);
// An array whose elements are all integers from 0 to 255.
Extracted<std::vector<std::uint8_t>> arg_bytes(const Json& payload, std::string_view key, std::string_view command);

// "Command <name> not found".
std::string command_not_found(std::string_view command);

}  // namespace stallwise::ipc
