/*
 * Signs out the calling session. The handler authenticates and accepts an optional text device_id.
 * In one transaction it deletes the session by its token digest and, when a device id was sent,
 * marks that device signed out for the vendor.
 */
#include "routes/routes.h"

namespace devcloud {

// Ends the session of the calling token; the device is marked signed out.
std::optional<Reply> route_logout_device(Context& ctx, const httplib::Request& req, httplib::Response&) {
    auto caller = authenticate(ctx, req);
    if (!caller) return caller.error();
    auto body = json_object_body(req, true);
    if (!body) return body.error();
    std::string device_id;
    // An absent or null device_id ends only the session; a number, e.g. 7, gets 422.
    if (auto it = body->find("device_id"); it != body->end() && !it->is_null()) {
        if (!it->is_string()) return refusal(422, "validation_failed", "device_id must be text.");
        device_id = it->get<std::string>();
    }
    ctx.store.transaction([&] {
        ctx.store.delete_session(caller->token_digest);
        if (!device_id.empty()) ctx.store.device_signed_out(caller->vendor.id, device_id);
    });
    return ok(nullptr, "Device signed out.");
}

}  // namespace devcloud
