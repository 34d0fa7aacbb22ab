/*
 * Validates and applies one vendor's sync push. check_change walks every top-level key of the body
 * and refuses the first problem with a 422 Reply, so apply_change can read fields with at()
 * without checking them again. apply_change draws one batch number and upserts each record kind in
 * kRecordKinds order, skipping ids that carry a delete marker. It then moves product stock for
 * adjustments and sale items that are new in this push, stores branding, and finally applies the
 * delete operations. It returns, per key, how many items the change sent.
 */
#include "sync_change.h"

#include <map>
#include <set>
#include <string>

#include "records.h"

namespace devcloud {
namespace {

// Top-level keys that describe the sending device rather than business data; check_change only
// requires each of them to be text.
constexpr std::string_view kDeviceKeys[] = {"device_id", "device_timezone", "device_synced_at", "sync_started_at",
                                            "sync_completed_at"};

bool is_device_key(std::string_view key) {
    for (auto k : kDeviceKeys) {
        if (k == key) return true;
    }
    return false;
}

// Checks one delete operation and returns the first refusal. It must be an object with a text
// entity_type that maps to a deletable record kind, a local_id of 1 to 128 bytes, operation
// exactly "delete", and occurred_at as text when present. where names the element in messages, for
// example sync_operations[2].
std::optional<Reply> check_operation(const json& op, const std::string& where) {
    if (!op.is_object()) return refusal(422, "validation_failed", where + " must be an object.");
    const auto entity = op.find("entity_type");
    if (entity == op.end() || !entity->is_string()) {
        return refusal(422, "validation_failed", where + ".entity_type must be text.");
    }
    if (!record_kind_for_entity(entity->get<std::string>())) {
        return refusal(422, "validation_failed",
                       where + ".entity_type \"" + entity->get<std::string>() + "\" cannot be deleted.");
    }
    const auto id = op.find("local_id");
    if (id == op.end() || !id->is_string() || id->get<std::string>().empty() || id->get<std::string>().size() > 128) {
        return refusal(422, "validation_failed", where + ".local_id must be an identifier.");
    }
    const auto operation = op.find("operation");
    // Compares the JSON value itself, so a non-string operation also fails.
    if (operation == op.end() || *operation != "delete") {
        return refusal(422, "validation_failed", where + ".operation must be \"delete\".");
    }
    const auto occurred = op.find("occurred_at");
    if (occurred != op.end() && !occurred->is_string()) {
        return refusal(422, "validation_failed", where + ".occurred_at must be text.");
    }
    return std::nullopt;
}

long long current_stock(const json& product) {
    const auto it = product.find("current_stock");
    // A missing or non-integer stock counts as 0, so a value of 3.5 or "4" gives 0.
    return it != product.end() && it->is_number_integer() ? it->get<long long>() : 0;
}

bool tracks_stock(const json& product) {
    const auto it = product.find("track_stock");
    // Only a JSON true enables tracking; a missing or non-boolean value means untracked.
    return it != product.end() && it->is_boolean() && it->get<bool>();
}

// Stock stays within what the client can hold; an overflowing movement is a
// client fault that would otherwise corrupt the product.
long long moved(long long stock, long long change) {
    long long out = 0;
    // __builtin_add_overflow catches wraparound of long long, and the sum must also lie within
    // plus or minus kMaxSafeInteger. Example: stock 5 with change -8 gives -3 and passes. The
    // range_error propagates out of apply_change, and inside Store::transaction that rolls back
    // the whole push.
    if (__builtin_add_overflow(stock, change, &out) || out > kMaxSafeInteger || out < -kMaxSafeInteger) {
        throw std::range_error("stock out of range");
    }
    return out;
}

// A product sent again with the save time the cloud already holds is that same
// save arriving late (a reply lost after it was applied, or a queue resent after
// a crash): stock moved by sales and adjustments since then stays moved.
void keep_stock_of_resent_save(const json& stored, json& incoming) {
    const auto stored_at = stored.find("updated_at");
    const auto incoming_at = incoming.find("updated_at");
    // Only equal updated_at values count as a resend; a different save keeps the stock the client
    // sent. When the stored body has no current_stock, the incoming one is dropped too, so the
    // body keeps the stored state.
    if (stored_at == stored.end() || incoming_at == incoming.end() || *stored_at != *incoming_at) return;
    if (const auto stock = stored.find("current_stock"); stock != stored.end()) {
        incoming["current_stock"] = *stock;
    } else {
        incoming.erase("current_stock");
    }
}

}  // namespace

std::optional<Reply> check_change(const json& body) {
    // device_id is the only required key and is checked first. Then device keys must be text,
    // branding is checked as a branding record, and sync_operations and record kinds are checked
    // element by element with indexed paths such as "products[0]". Any other key is refused as
    // unknown_field. Only the first failure is reported.
    const auto device = body.find("device_id");
    if (device == body.end() || !device->is_string() || device->get<std::string>().empty()) {
        return refusal(422, "validation_failed", "device_id must be non-empty text.");
    }
    for (const auto& [key, value] : body.items()) {
        if (is_device_key(key)) {
            if (!value.is_string()) return refusal(422, "validation_failed", key + " must be text.");
        } else if (key == "branding") {
            if (auto bad = check_record("branding", value, "branding")) return bad;
        } else if (key == "sync_operations") {
            if (!value.is_array()) return refusal(422, "validation_failed", "sync_operations must be an array.");
            for (size_t i = 0; i < value.size(); ++i) {
                if (auto bad = check_operation(value[i], "sync_operations[" + std::to_string(i) + "]")) return bad;
            }
        } else if (record_kind(key)) {
            if (!value.is_array()) return refusal(422, "validation_failed", key + " must be an array.");
            for (size_t i = 0; i < value.size(); ++i) {
                if (auto bad = check_record(key, value[i], key + "[" + std::to_string(i) + "]")) return bad;
            }
        } else {
            return refusal(422, "unknown_field", "\"" + key + "\" is not part of a sync change.");
        }
    }
    return std::nullopt;
}

json apply_change(Store& store, long long vendor_id, const json& change) {
    // The batch is drawn even when the change holds no records, so push_seq advances on every
    // applied change.
    const long long batch = store.next_batch(vendor_id);
    json counts = json::object();

    // A product sent in this change already holds its stock after the change
    // (an opening-stock adjustment beside it only records that number).
    std::set<std::string> products_in_change;
    // Products whose stock this push sets directly. move_stock skips them, so an adjustment or
    // sale in the same push is not counted a second time on top of the sent number.
    if (auto it = change.find("products"); it != change.end()) {
        for (const auto& p : *it) products_in_change.insert(p.at("local_id").get<std::string>());
    }

    std::vector<json> new_adjustments;
    std::vector<json> new_sale_items;
    for (const auto& kind : kRecordKinds) {
        const std::string key(kind.key);
        const auto it = change.find(key);
        if (it == change.end()) continue;
        // pos counts from 1 per key and also counts skipped and already held records, so a new
        // record's pos is its array index plus one.
        long long pos = 0;
        for (const auto& rec : *it) {
            const auto id = rec.at("local_id").get<std::string>();
            ++pos;
            // Ids with a delete marker are neither stored nor queued for stock movement.
            if (store.deleted(vendor_id, key, id)) continue;
            auto existing = store.record(vendor_id, key, id);
            // A known id only has its body replaced and is not queued for stock movement, even
            // when it is an adjustment or a sale item.
            if (existing) {
                json body = rec;
                if (key == "products") keep_stock_of_resent_save(existing->body, body);
                existing->body = std::move(body);
                store.put_record(vendor_id, key, id, *existing);
            } else {
                store.put_record(vendor_id, key, id, StoredRecord{rec, batch, pos});
                if (key == "stock_adjustments") new_adjustments.push_back(rec);
                if (key == "sale_items") new_sale_items.push_back(rec);
            }
        }
        // Counts every item sent under the key, including skipped and already held ones.
        counts[key] = it->size();
    }

    // Reads the product's stored body, asks update for a new stock value, and writes it back. It
    // does nothing for products sent in this change, for unknown products, or when update returns
    // nullopt. Each call reads the product afresh, so several adjustments to one product add up.
    auto move_stock = [&](const std::string& product_id, auto&& update) {
        if (products_in_change.count(product_id)) return;
        auto product = store.record(vendor_id, "products", product_id);
        if (!product) return;
        const std::optional<long long> next = update(product->body);
        if (!next) return;
        product->body["current_stock"] = *next;
        store.put_record(vendor_id, "products", product_id, *product);
    };

    // Manual adjustments move stock whether or not the product tracks it; the
    // client refuses to take a tracked product below zero, and so does this.
    for (const auto& adj : new_adjustments) {
        // Example: tracked stock 2 with change -5 gives -3, which is clamped to 0; untracked stock
        // 2 with change -5 becomes -3.
        const long long change_by = adj.at("quantity_change").get<long long>();
        move_stock(adj.at("product_local_id").get<std::string>(), [&](const json& p) -> std::optional<long long> {
            const long long next = moved(current_stock(p), change_by);
            return tracks_stock(p) && next < 0 ? 0 : next;
        });
    }

    // Sale lines lower tracked stock, all lines of one product together, and
    // never below zero.
    std::map<std::string, long long> sold;
    // Sale items without a text product_local_id move no stock. Quantities are summed per product
    // with overflow checks, so lines of 3 and 4 lower stock by 7 in one write.
    for (const auto& item : new_sale_items) {
        const auto product = item.find("product_local_id");
        if (product == item.end() || !product->is_string()) continue;
        auto& total = sold[product->get<std::string>()];
        total = moved(total, item.at("quantity").get<long long>());
    }
    for (const auto& entry : sold) {
        // Named copies: clang 14 cannot capture a structured binding in a lambda.
        const std::string& product_id = entry.first;
        const long long quantity = entry.second;
        // A net zero, such as lines of 2 and -2, leaves the product untouched.
        if (quantity == 0) continue;
        move_stock(product_id, [&](const json& p) -> std::optional<long long> {
            // Untracked products keep their stock. Tracked stock is clamped at zero, so stock 5
            // with 7 sold ends at 0.
            if (!tracks_stock(p)) return std::nullopt;
            const long long next = moved(current_stock(p), -quantity);
            return next < 0 ? 0 : next;
        });
    }

    if (auto it = change.find("branding"); it != change.end()) {
        // Branding is stored as sent; a JSON null clears it through set_branding.
        store.set_branding(vendor_id, *it);
        counts["branding"] = 1;
    }

    // Deletes run after all upserts, so a record that is sent and deleted in the same change ends
    // up deleted, with a marker.
    if (auto it = change.find("sync_operations"); it != change.end()) {
        for (const auto& op : *it) {
            // check_operation already refused entity types without a record kind, so kind is not
            // null here.
            const auto* kind = record_kind_for_entity(op.at("entity_type").get<std::string>());
            store.remove_record(vendor_id, std::string(kind->key), op.at("local_id").get<std::string>());
        }
        counts["sync_operations"] = it->size();
    }
    return counts;
}

}  // namespace devcloud
