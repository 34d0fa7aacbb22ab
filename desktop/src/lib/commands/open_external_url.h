// Which links the program hands to the default browser.
#pragma once

#include <string_view>

#include "core/result.h"

namespace stallwise {

// Succeeds when `url`, read by the URL Standard's parser, is an https URL
// whose host is exactly `web_domain` or "www." + `web_domain` (`web_domain`
// lower-case ASCII). Otherwise `invalid_external_url` when the parser fails,
// `external_url_not_allowed` for any other URL. The process locale plays no
// part.
Result<void> check_external_url(std::string_view url, std::string_view web_domain);

}  // namespace stallwise
