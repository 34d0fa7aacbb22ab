/*
 * Tests cache_read and cache_read_text against files written straight into a TestEnv's data
 * folder. Each case makes its own TestEnv, so no stored file carries over. The text answer is
 * checked against the tree answer for the same files, good or bad.
 */
#include "commands/commands.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "commands/cache_file.h"
#include "core/json_text.h"
#include "platform/test_env.h"

namespace stallwise {
namespace {

// Binary mode writes the bytes as given; parent folders are created first.
void write_bytes(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Reading must not create the data folder as a side effect.
TEST(CacheRead, NoFolderGivesNullAndCreatesNothing) {
    platform::TestEnv t;
    EXPECT_EQ(cache_read(t.env), Result<Json>(Json(nullptr)));
    EXPECT_FALSE(std::filesystem::exists(t.folder()));
}

TEST(CacheRead, StoredFilesAndTheirAnswers) {
    const struct {
        const char* name;
        std::string bytes;
        // A nullptr message means only the error code is compared.
        std::optional<Json> value;  // nullopt: a failure with `code`
        const char* code;
        const char* message;
    } cases[] = {
        {"object", R"({"a":{"c":null,"d":true},"b":1})", Json::parse(R"({"a":{"c":null,"d":true},"b":1})"), "", ""},
        {"white space around", " \n[1, 2.5, \"x\"]\t\n", Json::parse("[1,2.5,\"x\"]"), "", ""},
        {"the text null", "null", Json(nullptr), "", ""},
        {"a bare number", "42", Json(42), "", ""},
        {"empty", "", std::nullopt, "cache_invalid",
         "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal at line 1 "
         "column 1"},
        {"byte order mark", "\xEF\xBB\xBF{}", std::nullopt, "cache_invalid",
         "unexpected byte order mark at line 1 column 1"},
        {"trailing content", "{}\n x", std::nullopt, "cache_invalid",
         "syntax error while parsing value - invalid literal; last read: '{}<U+000A> x'; expected end of input at line 2 column 2"},
        {"not UTF-8", "{\"a\":\"\xFF\"}", std::nullopt, "cache_read_failed", "stream did not contain valid UTF-8"},
        {"too deep", std::string(100000, '['), std::nullopt, "cache_invalid",
         "recursion limit exceeded at line 1 column 513"},
        {"number overflow", "[1,\n 1e400]", std::nullopt, "cache_invalid",
         "number overflow parsing '1e400' at line 2 column 6"},
        {"NUL byte after the value", std::string("{\"a\":1}\0{\"b\":2}", 15), std::nullopt, "cache_invalid",
         "syntax error while parsing value - unexpected '<U+0000>'; expected end of input at line 1 column 8"},
        {"NUL byte in place of a value", std::string("{\"a\":\0}", 7), std::nullopt, "cache_invalid", nullptr},
    };
    // "too deep" fails at column 513, the first bracket past the 512 limit; "NUL byte after the
    // value" fails at column 8 because the NUL is byte offset 7; "not UTF-8" fails in the read,
    // before any parsing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::TestEnv t;
        write_bytes(t.folder() / "stallwise-cache.json", c.bytes);
        const auto result = cache_read(t.env);
        if (c.value) {
            ASSERT_TRUE(result.has_value()) << result.error().to_json();
            EXPECT_EQ(*result, *c.value);
        } else {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error().code, c.code);
            if (c.message != nullptr) {
                EXPECT_EQ(result.error().message, c.message);
            }
            EXPECT_EQ(result.error().status, std::nullopt);
        }
    }
}

// The path exists but is a directory, so the read fails with EISDIR instead of reporting no cache.
TEST(CacheRead, FolderInPlaceOfTheFileIsAReadFailure) {
    platform::TestEnv t;
    std::filesystem::create_directories(t.folder() / "stallwise-cache.json");
    const auto result = cache_read(t.env);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), (CommandError{"cache_read_failed", "Is a directory (os error 21)", std::nullopt}));
}

// The environment is built by hand to swap only the app data folder for one that cannot be
// resolved; all three commands report app_data_unavailable.
TEST(CacheRead, UnresolvableFolderIsReportedWithTheResolverText) {
    platform::TestEnv t;
    platform::FixedAppDataDir missing(tl::unexpected<std::string>("no data folder"));
    CommandEnv env{t.api, missing, t.credentials, t.dialogs, t.launcher};
    EXPECT_EQ(cache_read(env).error(), (CommandError{"app_data_unavailable", "no data folder", std::nullopt}));
    EXPECT_EQ(cache_write(env, Json::object()).error().code, "app_data_unavailable");
    EXPECT_EQ(device_identity(env).error().code, "app_data_unavailable");
}

// The text answer the page receives must be exactly what the tree answer
// becomes, for every stored file, good or bad.
TEST(CacheReadText, AnswersWhatCacheReadAnswers) {
    // Includes a duplicate key, -0, an integer beyond 64 bits, 2.50 and an escape, whose text form
    // must match to_json_text of the tree, plus 600 brackets past the depth limit.
    const std::string files[] = {
        R"({"a":{"c":null,"d":true},"b":1})",
        " {\"b\" : [1, 2.50, \"x\\u00e9\"],\n \"a\": {}}\n",
        "null",
        "",
        "\xEF\xBB\xBF{}",
        "{}\n x",
        "{\"a\":\"\xFF\"}",
        std::string(600, '['),
        "1e400",
        std::string("{\"a\":1}\0{\"b\":2}", 15),
        R"({"a":1,"a":2})",
        "[-0, 12345678901234567890]",
    };
    for (const auto& bytes : files) {
        SCOPED_TRACE(bytes.substr(0, 40));
        platform::TestEnv t;
        std::filesystem::create_directories(t.folder());
        std::ofstream(t.folder() / kCacheFileName, std::ios::binary) << bytes;
        const auto tree = cache_read(t.env);
        const auto text = cache_read_text(t.env);
        // Both answers must succeed or fail together, with identical error JSON on failure.
        ASSERT_EQ(text.has_value(), tree.has_value());
        if (tree) {
            EXPECT_EQ(*text, to_json_text(*tree));
        } else {
            EXPECT_EQ(text.error().to_json(), tree.error().to_json());
        }
    }
}

// A missing file answers the text "null"; a directory in its place gives cache_read's error.
TEST(CacheReadText, NoFileAndAFolderInItsPlace) {
    platform::TestEnv t;
    EXPECT_EQ(cache_read_text(t.env), Result<std::string>("null"));
    std::filesystem::create_directories(t.folder() / kCacheFileName);
    const auto text = cache_read_text(t.env);
    ASSERT_FALSE(text.has_value());
    EXPECT_EQ(text.error().to_json(), cache_read(t.env).error().to_json());
}

}  // namespace
}  // namespace stallwise
