#pragma once
// The business record kinds a change may carry, with the type of each field
// the client writes. Fields beyond these pass through untouched; the listed
// ones are checked so a wrong type is refused instead of stored.
#include <array>
#include <optional>
#include <string_view>

#include "body.h"

namespace devcloud {

enum class FieldType { text, optional_text, integer, optional_integer, boolean };

struct FieldRule {
    std::string_view key;
    FieldType type;
    bool required;
};

struct RecordKind {
    std::string_view key;          // array name in a change and in the snapshot
    std::string_view entity_type;  // name in a delete operation; empty = never deleted
    bool newest_first;             // the client puts new records first in this array
};

// In the order a change is applied: referenced records before their references.
inline constexpr std::array<RecordKind, 7> kRecordKinds{{
    {"categories", "category", false},
    {"products", "", false},
    {"events", "", true},
    {"stock_adjustments", "", false},
    {"sales", "sale", true},
    {"sale_items", "sale_item", true},
    {"event_expenses", "event_expense", true},
}};

// JavaScript's safe integer range: what the client can hold exactly.
inline constexpr long long kMaxSafeInteger = 9007199254740991LL;

const RecordKind* record_kind(std::string_view key);
const RecordKind* record_kind_for_entity(std::string_view entity_type);

// Checks one record of `kind` (or the branding object when kind is "branding").
// `where` names it in the message, e.g. "products[2]".
std::optional<Reply> check_record(std::string_view kind, const json& record, const std::string& where);

}  // namespace devcloud
