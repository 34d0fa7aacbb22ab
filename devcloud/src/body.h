#pragma once
// Reading request bodies strictly: JSON only when declared as JSON, nesting
// bounded (writing a stored record back out recurses per level), and every
// failure turned into a refusal the client can show.
#include <tl/expected.hpp>

#include <httplib.h>

#include <string_view>

#include "envelope.h"

namespace devcloud {

template <typename T>
using Checked = tl::expected<T, Reply>;

inline constexpr int kMaxJsonDepth = 32;

// True when no array/object in `text` nests deeper than `max_depth`.
bool nesting_within(std::string_view text, int max_depth);

// The body of a request that must carry a JSON object. An absent body counts
// as {} when `empty_ok` (routes whose client sends {} or nothing).
Checked<json> json_object_body(const httplib::Request& req, bool empty_ok);

}  // namespace devcloud
