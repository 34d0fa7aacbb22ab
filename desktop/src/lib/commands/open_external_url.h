// Which links the program hands to the default browser.
#pragma once

#include <string_view>

#include "core/result.h"

namespace stallwise {

// Succeeds when `url` is an absolute https URL whose host is exactly
// `web_domain` or "www." + `web_domain`. Otherwise `invalid_external_url`
// (not an absolute URL) or `external_url_not_allowed`.
Result<void> check_external_url(std::string_view url, std::string_view web_domain);

}  // namespace stallwise
