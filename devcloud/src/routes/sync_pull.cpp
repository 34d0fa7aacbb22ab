#include "routes/routes.h"
#include "snapshot.h"

namespace devcloud {

// Returns the caller's whole snapshot, built in one store transaction and sent as ready-made text,
// the same as restore data.
std::optional<Reply> route_sync_pull(Context& ctx, const httplib::Request& req, httplib::Response&) {
    auto caller = authenticate(ctx, req);
    if (!caller) return caller.error();
    const auto snapshot = ctx.store.transaction([&] { return snapshot_text(ctx.store, caller->vendor, iso_now()); });
    return ok_text(snapshot, "Cloud data ready.");
}

}  // namespace devcloud
