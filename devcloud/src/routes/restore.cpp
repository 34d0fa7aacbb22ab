/*
 * Serves the two restore endpoints. The manifest gathers, in one transaction, a count for each
 * record kind in kRecordKinds order, the vendor's devices, and whether branding and a logo exist.
 * The data endpoint sends the same snapshot text as a pull, built in one transaction.
 */
#include "records.h"
#include "routes/routes.h"
#include "snapshot.h"

namespace devcloud {

// What a restore would bring back, without the records themselves.
std::optional<Reply> route_restore_manifest(Context& ctx, const httplib::Request& req, httplib::Response&) {
    auto caller = authenticate(ctx, req);
    if (!caller) return caller.error();
    auto manifest = ctx.store.transaction([&] {
        json counts = json::object();
        // Keyed by each kind's array name, e.g. "sale_items", one entry for each of the seven
        // kinds.
        for (const auto& kind : kRecordKinds) {
            counts[std::string(kind.key)] = ctx.store.count_records(caller->vendor.id, std::string(kind.key));
        }
        // Branding comes from the vendor as authenticate loaded it, not from a fresh read in this
        // transaction.
        const auto& branding = caller->vendor.branding;
        return json{{"vendor", vendor_json(caller->vendor)},
                    {"counts", std::move(counts)},
                    {"devices", ctx.store.devices(caller->vendor.id)},
                    {"has_branding", branding.has_value()},
                    {"has_logo", branding && branding->value("logo_url", json()).is_string()},
                    {"server_time", iso_now()}};
    });
    return ok(std::move(manifest), "Restore manifest ready.");
}

// The whole snapshot, the same as a pull.
std::optional<Reply> route_restore_data(Context& ctx, const httplib::Request& req, httplib::Response&) {
    auto caller = authenticate(ctx, req);
    if (!caller) return caller.error();
    // Building the snapshot inside one transaction means every kind comes from the same state; it
    // is sent as ready-made text.
    const auto snapshot = ctx.store.transaction([&] { return snapshot_text(ctx.store, caller->vendor, iso_now()); });
    return ok_text(snapshot, "Restore data ready.");
}

}  // namespace devcloud
