/*
 * Declares, per record kind, which fields a synced record may carry and their types, and checks a
 * record against them. check_record walks the rule table for the kind and refuses with 422 on the
 * first missing required field or mistyped field, then checks local_id for every kind but
 * branding. record_kind and record_kind_for_entity look up kRecordKinds by key or by entity type.
 */
#include "records.h"

#include <span>
#include <string>

namespace devcloud {
namespace {

using T = FieldType;

// Each FieldRule gives key, type and whether it is required; fields that are not listed are not
// checked, and listed optional ones may be absent.
constexpr FieldRule kProduct[] = {
    {"local_id", T::text, true},           {"name", T::text, false},
    {"category", T::optional_text, false}, {"price_cents", T::integer, false},
    {"cost_cents", T::integer, false},     {"active", T::boolean, false},
    {"sort_order", T::integer, false},     {"track_stock", T::boolean, false},
    {"low_stock_at", T::integer, false},   {"current_stock", T::optional_integer, false},
    {"updated_at", T::text, false},
};
constexpr FieldRule kCategory[] = {
    {"local_id", T::text, true},
    {"name", T::text, false},
    {"active", T::boolean, false},
    {"sort_order", T::integer, false},
};
constexpr FieldRule kStockAdjustment[] = {
    {"local_id", T::text, true}, {"product_local_id", T::text, true}, {"quantity_change", T::integer, true},
    {"reason", T::text, false},  {"noted_at", T::text, false},
};
constexpr FieldRule kSale[] = {
    {"local_id", T::text, true},
    {"event_local_id", T::optional_text, false},
    {"sale_time", T::text, false},
    {"payment_method", T::text, false},
    {"customer_name", T::optional_text, false},
    {"customer_instagram", T::optional_text, false},
    {"customer_phone", T::optional_text, false},
    {"subtotal_cents", T::integer, false},
    {"discount_cents", T::integer, false},
    {"total_cents", T::integer, false},
    {"total_cost_cents", T::integer, false},
    {"profit_cents", T::integer, false},
};
constexpr FieldRule kSaleItem[] = {
    {"local_id", T::text, true},
    {"sale_local_id", T::text, true},
    {"product_local_id", T::optional_text, false},
    {"item_name", T::text, false},
    {"category", T::optional_text, false},
    {"quantity", T::integer, true},
    {"price_cents", T::integer, false},
    {"cost_cents", T::integer, false},
    {"total_cents", T::integer, false},
    {"cost_total_cents", T::integer, false},
    {"profit_cents", T::integer, false},
};
constexpr FieldRule kEvent[] = {
    {"local_id", T::text, true},
    {"event_name", T::text, false},
    {"location", T::optional_text, false},
    {"status", T::text, false},
    {"starts_at", T::text, false},
    {"total_revenue_cents", T::integer, false},
    {"total_discount_cents", T::integer, false},
    {"transactions_count", T::integer, false},
    {"items_sold_count", T::integer, false},
    {"ends_at", T::text, false},
    {"completed_at", T::text, false},
};
constexpr FieldRule kEventExpense[] = {
    {"local_id", T::text, true},     {"event_local_id", T::text, false},  {"name", T::text, false},
    {"category", T::text, false},    {"amount_cents", T::integer, false}, {"note", T::optional_text, false},
    {"occurred_at", T::text, false}, {"updated_at", T::text, false},
};
constexpr FieldRule kBranding[] = {
    {"business_name", T::text, false},          {"tagline", T::text, false},
    {"primary_color", T::text, false},          {"accent_color", T::text, false},
    {"instagram_handle", T::text, false},       {"website_url", T::text, false},
    {"receipt_footer_message", T::text, false}, {"logo_removed", T::boolean, false},
    {"logo_url", T::optional_text, false},
};

// Pairs a kind name with a view of its rule array, so tables of different lengths share one list.
struct KindRules {
    std::string_view kind;
    std::span<const FieldRule> rules;
};

// Maps a record kind name to its rules; a kind not listed here gets no field checks in
// check_record.
constexpr KindRules kRules[] = {
    {"products", kProduct},
    {"categories", kCategory},
    {"stock_adjustments", kStockAdjustment},
    {"sales", kSale},
    {"sale_items", kSaleItem},
    {"events", kEvent},
    {"event_expenses", kEventExpense},
    {"branding", kBranding},
};

// Accepts only integers within plus or minus kMaxSafeInteger; unsigned values are checked on their
// own, since a large one would not fit a long long. Floats such as 1.0 are refused.
bool is_safe_integer(const json& value) {
    if (value.is_number_unsigned()) return value.get<unsigned long long>() <= kMaxSafeInteger;
    if (value.is_number_integer()) {
        const auto n = value.get<long long>();
        return n >= -kMaxSafeInteger && n <= kMaxSafeInteger;
    }
    return false;
}

// The optional types also accept null; an absent field is handled by the required flag, not here.
bool matches(FieldType type, const json& value) {
    switch (type) {
    case T::text:
        return value.is_string();
    case T::optional_text:
        return value.is_null() || value.is_string();
    case T::integer:
        return is_safe_integer(value);
    case T::optional_integer:
        return value.is_null() || is_safe_integer(value);
    case T::boolean:
        return value.is_boolean();
    }
    // Reached only for a value outside the enum.
    return false;
}

std::string_view describe(FieldType type) {
    switch (type) {
    case T::text:
        return "text";
    case T::optional_text:
        return "text or null";
    case T::integer:
        return "a whole number";
    case T::optional_integer:
        return "a whole number or null";
    case T::boolean:
        return "true or false";
    }
    return "";
}

// Identifiers are client-made UUIDs; anything that could not be one (empty,
// huge, control characters) is a client fault worth refusing early.
bool plausible_id(const std::string& id) {
    // At most 128 bytes; an id with a tab (0x09) or DEL is refused, while non-ASCII bytes are
    // allowed.
    if (id.empty() || id.size() > 128) return false;
    for (unsigned char c : id) {
        if (c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

}  // namespace

const RecordKind* record_kind(std::string_view key) {
    for (const auto& kind : kRecordKinds) {
        if (kind.key == key) return &kind;
    }
    return nullptr;
}

const RecordKind* record_kind_for_entity(std::string_view entity_type) {
    // An empty entity type never matches, even if some kind has an empty entity_type.
    if (entity_type.empty()) return nullptr;
    for (const auto& kind : kRecordKinds) {
        if (kind.entity_type == entity_type) return &kind;
    }
    return nullptr;
}

std::optional<Reply> check_record(std::string_view kind, const json& record, const std::string& where) {
    if (!record.is_object()) {
        // where names the record in messages; for example a where of "products[0]" gives
        // "products[0].price_cents must be a whole number."
        return refusal(422, "validation_failed", where + " must be an object.");
    }
    for (const auto& entry : kRules) {
        if (entry.kind != kind) continue;
        // Rules run in table order, so the field reported is the first failing one in that order.
        for (const auto& rule : entry.rules) {
            const auto it = record.find(std::string(rule.key));
            if (it == record.end()) {
                // A missing optional field is skipped; null passes only where the field's type
                // allows it.
                if (rule.required) {
                    return refusal(422, "validation_failed", where + " needs \"" + std::string(rule.key) + "\".");
                }
                continue;
            }
            if (!matches(rule.type, *it)) {
                return refusal(
                    422, "validation_failed",
                    where + "." + std::string(rule.key) + " must be " + std::string(describe(rule.type)) + ".");
            }
        }
    }
    // Every listed table except branding requires local_id as text, so for those kinds
    // get<std::string> reads a string that the loop above has already checked.
    if (kind != "branding" && !plausible_id(record.at("local_id").get<std::string>())) {
        return refusal(422, "validation_failed", where + ".local_id is not a valid identifier.");
    }
    // nullopt means the record passed.
    return std::nullopt;
}

}  // namespace devcloud
