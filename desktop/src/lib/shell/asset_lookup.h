// Which embedded file answers a request path of the custom scheme. Pure: the
// table is passed in, so tests use a small fixture instead of the real build.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "context/embedded.h"

namespace stallwise::shell {

// The entry that answers `path`, or nullptr for a not-found answer.
//
// The single-page UI routes from the location, so every unknown page path
// gets "index.html" (after trying path + ".html" and path + "/index.html").
// Paths under "/assets/" are exempt from the index fallback: a missing
// script chunk answered with HTML fails obscurely inside the page, a real
// not-found makes the broken build visible.
const embedded::AssetEntry* find_asset(std::span<const embedded::AssetEntry> assets, std::string_view path);

// The entry's original bytes. The error side describes a corrupt entry.
tl::expected<std::string, std::string> decompress_asset(const embedded::AssetEntry& entry);

// The Content-Type for an asset path, by extension (case-insensitive).
std::string_view mime_type_for(std::string_view path);

}  // namespace stallwise::shell
