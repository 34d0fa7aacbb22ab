#pragma once

#include <string>
#include <string_view>

namespace stallwise::shell {

// The host name of a "host", "host:port" or "[v6]:port" text, as a TLS
// certificate names it: "127.0.0.1:8443" → "127.0.0.1", "[::1]:8443" → "::1".
std::string host_name_of(std::string_view host_and_port);

}  // namespace stallwise::shell
