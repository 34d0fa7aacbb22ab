#include "shell/host_name.h"

#include <gtest/gtest.h>

namespace stallwise::shell {
namespace {

TEST(HostName, DropsThePortAndIpv6Brackets) {
    const std::pair<const char*, const char*> cases[] = {
        {"api.stallwise.app", "api.stallwise.app"},
        {"127.0.0.1:8443", "127.0.0.1"},
        {"localhost:8443", "localhost"},
        {"[::1]:8443", "::1"},
        {"[::1]", "::1"},
    };
    for (const auto& [text, host] : cases) EXPECT_EQ(host_name_of(text), host) << text;
}

}  // namespace
}  // namespace stallwise::shell
