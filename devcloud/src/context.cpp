/*
 * Resolves the Authorization bearer token to its signed-in vendor, giving a Caller with the vendor
 * and the token's digest, or a 401 refusal.
 */
#include "context.h"

#include "auth.h"

namespace devcloud {

Checked<Caller> authenticate(Context& ctx, const httplib::Request& req) {
    const auto token = bearer_token(req.get_header_value("Authorization"));
    if (!token) {
        return tl::unexpected(refusal(401, "missing_token", "Your session has expired. Please sign in again."));
    }
    const auto digest = token_digest(*token);
    // A session whose vendor is not found yields nullopt, the same invalid_token refusal as an
    // unknown token.
    auto vendor = ctx.store.transaction([&]() -> std::optional<Vendor> {
        const auto id = ctx.store.session_vendor(digest);
        return id ? ctx.store.vendor_by_id(*id) : std::nullopt;
    });
    if (!vendor) {
        return tl::unexpected(refusal(401, "invalid_token", "Your session has expired. Please sign in again."));
    }
    return Caller{std::move(*vendor), digest};
}

}  // namespace devcloud
