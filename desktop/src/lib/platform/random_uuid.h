// Version-4 UUIDs from the operating system's cryptographic random source.
#pragma once

#include <string>

#include <tl/expected.hpp>

namespace stallwise::platform {

// Lower-case hyphenated form, 36 characters; the error is the system's text.
tl::expected<std::string, std::string> random_uuid_v4();

}  // namespace stallwise::platform
