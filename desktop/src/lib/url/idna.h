// The URL Standard's "domain to ASCII" for hosts of special URLs: UTS #46
// ToASCII with UseSTD3ASCIIRules, CheckHyphens and VerifyDnsLength off,
// CheckBidi and CheckJoiners on, non-transitional processing. Independent of
// the process locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace stallwise::url {

// The ASCII form of `domain` (UTF-8), or nullopt when UTS #46 refuses it or
// the result is empty. An ASCII domain with no label starting "xn--" is only
// lower-cased, as the standard allows.
std::optional<std::string> domain_to_ascii(std::string_view domain);

}  // namespace stallwise::url
