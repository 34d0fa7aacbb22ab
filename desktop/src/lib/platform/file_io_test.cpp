/*
 * Checks read_file_bounded at its edges: a file exactly at the bound, one byte over it, a missing
 * path, a directory, and an endless device. Each failure is compared as its bare errno value.
 */
#include "platform/file_io.h"

#include <cerrno>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/test_env.h"

namespace stallwise::platform {
namespace {

TEST(ReadFileBounded, ReadsUpToTheBoundAndStopsPastIt) {
    TempDataHome home;
    const auto file = home.root() / "logo.png";
    std::ofstream(file, std::ios::binary) << std::string(100, 'x');
    std::filesystem::create_directories(home.root() / "folder.png");

    // The bound includes its limit: 100 bytes with max_bytes 100 pass, because only a size above
    // the bound fails.
    EXPECT_EQ(read_file_bounded(file, 100), std::string(100, 'x'));
    EXPECT_EQ(read_file_bounded(file, 99), tl::unexpected(EFBIG));
    EXPECT_EQ(read_file_bounded(home.root() / "nowhere", 100), tl::unexpected(ENOENT));
    // Opening a directory read-only succeeds, so EISDIR here comes from the first read.
    EXPECT_EQ(read_file_bounded(home.root() / "folder.png", 100), tl::unexpected(EISDIR));
    // A device that never ends is cut off at the bound, not read forever.
    EXPECT_EQ(read_file_bounded("/dev/zero", 1 << 20), tl::unexpected(EFBIG));
}

}  // namespace
}  // namespace stallwise::platform
