#pragma once
// What a pull returns: every record array in the order the client keeps it
// (new events, sales, sale items and expenses first; products, categories and
// stock adjustments appended; an edited record keeps its place), the branding
// once one exists, the vendor and the server time.
#include "store.h"

namespace devcloud {

json vendor_json(const Vendor& vendor);
json default_branding(const Vendor& vendor);
json build_snapshot(Store& store, const Vendor& vendor);

}  // namespace devcloud
