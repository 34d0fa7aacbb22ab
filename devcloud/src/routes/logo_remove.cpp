/*
 * Removes the calling vendor's logo: it authenticates, requires an empty JSON object and calls
 * replace_logo with no new logo, returning the branding it gives back.
 */
#include "logo_branding.h"
#include "routes/routes.h"

namespace devcloud {

std::optional<Reply> route_logo_remove(Context& ctx, const httplib::Request& req, httplib::Response&) {
    auto caller = authenticate(ctx, req);
    if (!caller) return caller.error();
    auto body = json_object_body(req, true);
    if (!body) return body.error();
    // Any member at all is refused, even {"logo": null}.
    if (!body->empty()) return refusal(422, "unknown_field", "Removing the logo takes no fields.");
    auto branding = replace_logo(ctx.store, caller->vendor.id, std::nullopt);
    return ok(json{{"branding", std::move(branding)}}, "Logo removed.");
}

}  // namespace devcloud
