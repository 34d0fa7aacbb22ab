// The URL Standard's host parser and host serializer in one step.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace stallwise::url {

// The serialized host of `input` (a host as it stands in a URL, tab and
// newline already removed), or nullopt where the host parser fails.
// Special URLs (`special`) get domain handling: percent-decoding, domain to
// ASCII, forbidden domain code points, IPv4 numbers in any of their forms
// when the host ends in a number. Others get an opaque host. Both take an
// IPv6 address in brackets. A domain comes back lower-case ASCII, an IPv4
// address as four decimal numbers, an IPv6 address compressed in brackets.
std::optional<std::string> parse_host(std::u32string_view input, bool special);

}  // namespace stallwise::url
