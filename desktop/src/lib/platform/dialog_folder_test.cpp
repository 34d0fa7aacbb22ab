/*
 * Checks dialog_start_folder's fallback order by creating folders one at a time under a temporary
 * root.
 */
#include "platform/dialog_folder.h"

#include <gtest/gtest.h>

#include "platform/test_env.h"

namespace stallwise::platform {
namespace {

TEST(DialogStartFolder, PrefersAnExistingDocumentsFolderThenHome) {
    TempDataHome temp;
    const auto home = temp.root() / "home";
    const auto named = temp.root() / "Papers";
    std::filesystem::create_directories(home);

    EXPECT_EQ(dialog_start_folder(home, std::nullopt), home);
    EXPECT_EQ(dialog_start_folder(home, named), home) << "a named folder that does not exist";

    // Once home/Documents exists it beats home, while the named folder is still missing.
    std::filesystem::create_directories(home / "Documents");
    EXPECT_EQ(dialog_start_folder(home, std::nullopt), home / "Documents");

    // With both present, the named folder wins over home/Documents.
    std::filesystem::create_directories(named);
    EXPECT_EQ(dialog_start_folder(home, named), named);
}

}  // namespace
}  // namespace stallwise::platform
