#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/test_env.h"

namespace stallwise {
namespace {

const std::regex kFreshId("windows-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

TEST(DeviceIdentity, MakesAFolderAndAnIdThatStays) {
    platform::TestEnv t;
    const auto first = device_identity(t.env);
    ASSERT_TRUE(first.has_value()) << first.error().to_json();
    const std::string id = first->get<std::string>();
    EXPECT_EQ(id.size(), 44u);
    EXPECT_TRUE(std::regex_match(id, kFreshId)) << id;
    EXPECT_EQ(platform::file_text(t.folder() / "device-id.txt"), id);  // no newline after it
    EXPECT_EQ(device_identity(t.env), Result<Json>(Json(id)));

    platform::TestEnv other;
    EXPECT_NE(device_identity(other.env), Result<Json>(Json(id)));
}

TEST(DeviceIdentity, ExistingFiles) {
    const struct {
        const char* name;
        std::string content;
        const char* expected;  // nullptr: a fresh id replaces the content
    } cases[] = {
        {"id with a line break before and blanks after", "\nwindows-abc  ", "windows-abc"},
        {"any other word", "kiosk", "kiosk"},
        {"inner blanks stay", " a b ", "a b"},
        {"only blanks and line breaks", " \r\n\t \n", nullptr},
        {"Unicode spaces only", "\xC2\xA0\xE3\x80\x80", nullptr},
        {"empty", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::TestEnv t;
        std::filesystem::create_directories(t.folder());
        std::ofstream(t.folder() / "device-id.txt", std::ios::binary) << c.content;
        const auto result = device_identity(t.env);
        ASSERT_TRUE(result.has_value()) << result.error().to_json();
        if (c.expected != nullptr) {
            EXPECT_EQ(*result, Json(c.expected));
            EXPECT_EQ(platform::file_text(t.folder() / "device-id.txt"), c.content);  // left exactly as it was
        } else {
            EXPECT_TRUE(std::regex_match(result->get<std::string>(), kFreshId));
            EXPECT_EQ(platform::file_text(t.folder() / "device-id.txt"), result->get<std::string>());
        }
    }
}

TEST(DeviceIdentity, UnreadableFilesAreReported) {
    {
        platform::TestEnv t;
        std::filesystem::create_directories(t.folder() / "device-id.txt");
        EXPECT_EQ(device_identity(t.env).error(),
                  (CommandError{"device_id_read_failed", "Is a directory (os error 21)", std::nullopt}));
    }
    {
        platform::TestEnv t;
        std::filesystem::create_directories(t.folder());
        std::ofstream(t.folder() / "device-id.txt", std::ios::binary) << "id\xFF";
        EXPECT_EQ(device_identity(t.env).error(),
                  (CommandError{"device_id_read_failed", "stream did not contain valid UTF-8", std::nullopt}));
    }
    {
        // A link into a missing folder: nothing to read, and the write fails.
        platform::TestEnv t;
        std::filesystem::create_directories(t.folder());
        std::filesystem::create_symlink(t.folder() / "missing" / "id", t.folder() / "device-id.txt");
        EXPECT_EQ(device_identity(t.env).error(),
                  (CommandError{"device_id_write_failed", "No such file or directory (os error 2)", std::nullopt}));
    }
}

}  // namespace
}  // namespace stallwise
