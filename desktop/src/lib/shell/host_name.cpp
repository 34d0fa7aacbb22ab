/*
 * Strips the port, and an IPv6 literal's brackets, from a host text.
 */
#include "shell/host_name.h"

namespace stallwise::shell {

std::string host_name_of(std::string_view host_and_port) {
    if (host_and_port.starts_with('[')) {
        // "[::1]" gives close 4, so substr(1, 3) is "::1"; with no ']' all after '[' is kept.
        const auto close = host_and_port.find(']');
        return std::string(
            host_and_port.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    }
    const auto colon = host_and_port.find(':');
    return std::string(host_and_port.substr(0, colon));
}

}  // namespace stallwise::shell
