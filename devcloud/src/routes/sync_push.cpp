/*
 * Answers a sync push: after authentication and body checks, one store transaction applies the
 * change, marks the pushing device as synced and, with test controls on, records the raw body. The
 * reply carries the applied counts and the server time.
 */
#include "routes/routes.h"
#include "sync_change.h"

namespace devcloud {

std::optional<Reply> route_sync_push(Context& ctx, const httplib::Request& req, httplib::Response&) {
    auto caller = authenticate(ctx, req);
    if (!caller) return caller.error();
    auto body = json_object_body(req, false);
    if (!body) return body.error();
    if (auto bad = check_change(*body)) return bad;

    DeviceSeen device;
    device.device_id = body->at("device_id").get<std::string>();
    device.timezone = body->value("device_timezone", "");
    device.synced = true;
    try {
        // device_seen comes after apply_change in the same transaction, so a throwing change never
        // marks the device synced. A range_error from either call is answered as a 422; no other
        // exception is caught here.
        auto applied = ctx.store.transaction([&] {
            auto counts = apply_change(ctx.store, caller->vendor.id, *body);
            ctx.store.device_seen(caller->vendor.id, device);
            if (ctx.config.test_controls) ctx.controls.record_applied(req.body);
            return counts;
        });
        return ok(json{{"applied", std::move(applied)}, {"server_time", iso_now()}}, "Change saved.");
    } catch (const std::range_error&) {
        return refusal(422, "validation_failed", "This change moves stock outside the supported range.");
    }
}

}  // namespace devcloud
