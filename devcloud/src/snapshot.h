#pragma once
// What a pull returns: every record array in the order the client keeps it
// (new events, sales, sale items and expenses first; products, categories and
// stock adjustments appended; an edited record keeps its place), the branding
// once one exists, the vendor and the server time.
#include <string>

#include "store.h"

namespace devcloud {

json vendor_json(const Vendor& vendor);
json default_branding(const Vendor& vendor);

// The snapshot as a tree: every stored record parsed.
json build_snapshot(Store& store, const Vendor& vendor, const std::string& server_time);

// The same snapshot as JSON text, byte for byte to_text(build_snapshot(…)),
// with the record arrays joined from their stored texts instead of parsed
// and written out again: for a large workspace that round trip is most of a
// pull's time.
std::string snapshot_text(Store& store, const Vendor& vendor, const std::string& server_time);

}  // namespace devcloud
