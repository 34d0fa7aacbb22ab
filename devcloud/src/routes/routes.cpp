/*
 * Holds the fixed route table and returns it as a span over a constexpr array. Other routes match
 * their whole path. The two paths ending in a slash are prefix routes whose handlers read the rest
 * of the path, and the /__control/ entry is also flagged as a control route.
 */
#include "routes/routes.h"

#include <array>

namespace devcloud {

namespace {
// Each path appears once with one method; the refusals tests expect any other method on it to get
// 405 naming that method in Allow.
constexpr std::array kRoutes{
    Route{"POST", "/api/v1/login", route_login},
    Route{"POST", "/api/v1/sync", route_sync_push},
    Route{"GET", "/api/v1/sync/pull", route_sync_pull},
    Route{"POST", "/api/v1/logout-device", route_logout_device},
    Route{"POST", "/api/v1/branding/logo", route_logo_upload},
    Route{"POST", "/api/v1/branding/logo/remove", route_logo_remove},
    Route{"GET", "/api/v1/restore/manifest", route_restore_manifest},
    Route{"GET", "/api/v1/restore/data", route_restore_data},
    Route{"GET", "/media/logos/", route_logo_file, true},
    Route{"POST", "/__control/", route_control, true, true},
};
}  // namespace

// The span views static storage, so it stays valid for the life of the program.
std::span<const Route> routes() { return kRoutes; }

}  // namespace devcloud
