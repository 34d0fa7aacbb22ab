#include "routes/routes.h"
#include "snapshot.h"

namespace devcloud {

std::optional<Reply> route_sync_pull(Context& ctx, const httplib::Request& req, httplib::Response&) {
  auto caller = authenticate(ctx, req);
  if (!caller) return caller.error();
  auto snapshot = ctx.store.transaction([&] { return build_snapshot(ctx.store, caller->vendor); });
  return ok(std::move(snapshot), "Cloud data ready.");
}

}  // namespace devcloud
