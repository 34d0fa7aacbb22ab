/*
 * Reads typed command arguments out of a JSON payload by key and turns each mismatch into one line
 * of refusal text. find treats a non-object payload as having no keys. Each public getter then
 * checks presence and type and calls refusal, which prepends the key and command. unexpected_text
 * describes the offending value, so messages read like "invalid type: integer `5`, expected a
 * string".
 */
#include "ipc/args.h"

namespace stallwise::ipc {
namespace {

std::string refusal(std::string_view key, std::string_view command, std::string_view reason) {
    std::string out = "invalid args `";
    out += key;
    out += "` for command `";
    out += command;
    out += "`: ";
    out += reason;
    return out;
}

// The reason repeats the command and key, for example "command credential_set missing required key
// token".
std::string missing(std::string_view key, std::string_view command) {
    std::string reason = "command ";
    reason += command;
    reason += " missing required key ";
    reason += key;
    return refusal(key, command, reason);
}

// The JSON reader's description of a value it did not expect.
std::string unexpected_text(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        // The number is written back as JSON text, for example integer `5` or integer `256`.
        return "integer `" + to_json_text(value) + "`";
    case Json::value_t::number_float:
        return "floating point `" + to_json_text(value) + "`";
    case Json::value_t::string:
        // The JSON quotes are kept, so a string value 1 reads as: string "1".
        return "string " + to_json_text(value);
    case Json::value_t::array:
        return "sequence";
    case Json::value_t::object:
        return "map";
    default:
        return "value";
    }
}

std::string invalid_type(const Json& value, std::string_view expected) {
    return "invalid type: " + unexpected_text(value) + ", expected " + std::string(expected);
}

// An array, null or scalar payload reads as if every key were absent, so the required getters
// report a missing key.
const Json* find(const Json& payload, std::string_view key) {
    if (!payload.is_object()) return nullptr;
    auto it = payload.find(std::string(key));
    return it == payload.end() ? nullptr : &*it;
}

}  // namespace

Extracted<std::string> arg_text(const Json& payload, std::string_view key, std::string_view command) {
    const Json* value = find(payload, key);
    if (!value) return tl::unexpected(missing(key, command));
    // JSON null is present but of the wrong type, so a required text argument refuses it with
    // "invalid type: null".
    if (!value->is_string()) return tl::unexpected(refusal(key, command, invalid_type(*value, "a string")));
    return value->get<std::string>();
}

Extracted<std::optional<std::string>> arg_optional_text(const Json& payload, std::string_view key,
                                                        std::string_view command) {
    const Json* value = find(payload, key);
    // An absent key and null both give an empty optional; any other non-string value is still
    // refused.
    if (!value || value->is_null()) return std::optional<std::string>{};
    if (!value->is_string()) return tl::unexpected(refusal(key, command, invalid_type(*value, "a string")));
    return std::optional<std::string>(value->get<std::string>());
}

Extracted<Json> arg_value(const Json& payload, std::string_view key, std::string_view command) {
    const Json* value = find(payload, key);
    if (!value) return tl::unexpected(missing(key, command));
    return *value;
}

Extracted<std::optional<Json>> arg_optional_value(const Json& payload, std::string_view key,
                                                  std::string_view /*command*/) {
    const Json* value = find(payload, key);
    if (!value || value->is_null()) return std::optional<Json>{};
    return std::optional<Json>(*value);
}

Extracted<std::vector<std::uint8_t>> arg_bytes(const Json& payload, std::string_view key, std::string_view command) {
    const Json* value = find(payload, key);
    if (!value) return tl::unexpected(missing(key, command));
    if (!value->is_array()) return tl::unexpected(refusal(key, command, invalid_type(*value, "a sequence")));
    std::vector<std::uint8_t> bytes;
    bytes.reserve(value->size());
    for (const Json& item : *value) {
        // A JSON integer may be stored as unsigned or as signed depending on how it was made, so
        // both branches accept 0..255.
        if (item.is_number_unsigned() && item.get<std::uint64_t>() <= 255) {
            bytes.push_back(static_cast<std::uint8_t>(item.get<std::uint64_t>()));
        } else if (item.is_number_integer() && item.get<std::int64_t>() >= 0 && item.get<std::int64_t>() <= 255) {
            bytes.push_back(static_cast<std::uint8_t>(item.get<std::int64_t>()));
        } else if (item.is_number_integer() || item.is_number_unsigned()) {
            return tl::unexpected(refusal(key, command, "invalid value: " + unexpected_text(item) + ", expected u8"));
        } else {
            return tl::unexpected(refusal(key, command, invalid_type(item, "u8")));
        }
    }
    return bytes;
}

std::string command_not_found(std::string_view command) {
    std::string out = "Command ";
    out += command;
    out += " not found";
    return out;
}

}  // namespace stallwise::ipc
