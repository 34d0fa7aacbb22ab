#include "routes/routes.h"
#include "snapshot.h"

namespace devcloud {

std::optional<Reply> route_logo_remove(Context& ctx, const httplib::Request& req, httplib::Response&) {
    auto caller = authenticate(ctx, req);
    if (!caller) return caller.error();
    auto body = json_object_body(req, true);
    if (!body) return body.error();
    if (!body->empty()) return refusal(422, "unknown_field", "Removing the logo takes no fields.");
    auto branding = ctx.store.transaction([&] {
        auto vendor = ctx.store.vendor_by_id(caller->vendor.id).value();
        json updated = vendor.branding.value_or(default_branding(vendor));
        updated["logo_url"] = nullptr;
        updated["logo_removed"] = true;
        ctx.store.remove_logos(vendor.id);
        ctx.store.set_branding(vendor.id, updated);
        return updated;
    });
    return ok(json{{"branding", std::move(branding)}}, "Logo removed.");
}

}  // namespace devcloud
