#include <csignal>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "commands/cache_read.h"
#include "platform/test_env.h"

namespace stallwise {
namespace {

std::string file_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CacheWrite, StoresCompactSortedTextAndReadsItBack) {
    const struct {
        const char* written;
        const char* stored;
    } cases[] = {
        {R"({"b":1,"a":{"d":true,"c":null}})", R"({"a":{"c":null,"d":true},"b":1})"},
        {"null", "null"},
        {R"([ 1.0, 1e21, 1e-7, 0.1, -0, 12345678901234567890, "é\"\n" ])",
         "[1,1e+21,1e-7,0.1,0,12345678901234567890,\"é\\\"\\n\"]"},
        {R"({"z":[{"y":2,"x":1}],"":"empty key"})", R"({"":"empty key","z":[{"x":1,"y":2}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        platform::TestEnv t;
        const Json value = Json::parse(c.written);
        ASSERT_EQ(cache_write(t.env, value), Result<Json>(Json(nullptr)));
        EXPECT_EQ(file_text(t.folder() / "stallwise-cache.json"), c.stored);
        EXPECT_FALSE(std::filesystem::exists(t.folder() / "stallwise-cache.tmp"));
        EXPECT_EQ(cache_read(t.env), Result<Json>(value));
    }
}

// What the writer accepts the reader must accept too, or a saved workspace
// would be unreadable at the next start.
TEST(CacheWrite, DeepestAcceptedDocumentReadsBack) {
    platform::TestEnv t;
    Json deepest = Json::object({{"leaf", 1}});
    for (std::size_t depth = 1; depth < kMaxCacheDepth; ++depth) deepest = Json::array({deepest});
    ASSERT_TRUE(cache_write(t.env, deepest));
    EXPECT_EQ(cache_read(t.env), Result<Json>(deepest));
    EXPECT_EQ(cache_write(t.env, Json::array({deepest})).error().code, "cache_encode_failed");
}

TEST(CacheWrite, ReplacesTheEarlierDocument) {
    platform::TestEnv t;
    ASSERT_TRUE(cache_write(t.env, Json{{"v", 1}}));
    ASSERT_TRUE(cache_write(t.env, Json{{"v", 2}}));
    EXPECT_EQ(file_text(t.folder() / "stallwise-cache.json"), R"({"v":2})");
}

TEST(CacheWrite, FailuresKeepThePreviousDocument) {
    Json deep = Json::array();
    for (int i = 0; i < 600; ++i) deep = Json::array({deep});
    const struct {
        const char* name;
        const char* in_the_way;  // a folder created at this name first
        Json value;
        const char* code;
        const char* message;
    } cases[] = {
        {"folder named like the cache", "stallwise-cache.json", Json::object(), "cache_replace_failed",
         "Is a directory (os error 21)"},
        {"folder named like the temporary file", "stallwise-cache.tmp", Json::object(), "cache_write_failed",
         "Is a directory (os error 21)"},
        {"nesting too deep", nullptr, deep, "cache_encode_failed", "recursion limit exceeded"},
        {"string not UTF-8", nullptr, Json{{"name", "ok\xC3"}}, "cache_encode_failed",
         "invalid UTF-8 byte at index 2"},
        {"key not UTF-8", nullptr, Json{{"\xFF", 1}}, "cache_encode_failed", "invalid UTF-8 byte at index 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::TestEnv t;
        const bool cache_blocked = c.in_the_way != nullptr && std::string_view(c.in_the_way) == "stallwise-cache.json";
        if (!cache_blocked) {
            ASSERT_TRUE(cache_write(t.env, Json{{"kept", true}}));
        }
        if (c.in_the_way != nullptr) std::filesystem::create_directories(t.folder() / c.in_the_way);
        const auto result = cache_write(t.env, c.value);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), command_error_from_string(c.message, c.code));
        if (!cache_blocked) {
            EXPECT_EQ(cache_read(t.env), Result<Json>(Json{{"kept", true}}));
        }
    }
}

TEST(CacheWrite, FolderThatCannotBeCreatedIsReported) {
    platform::TestEnv t;
    std::ofstream(t.folder()) << "a file where the folder belongs";
    const auto result = cache_write(t.env, Json::object());
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), command_error_from_string("Not a directory (os error 20)", "app_data_create_failed"));
}

// A writer killed at any moment must leave a cache that parses and equals
// one of the documents it wrote: never a missing, empty or half file.
TEST(CacheWrite, SurvivesTheWriterBeingKilledAtAnyMoment) {
    platform::TestEnv t;
    const auto document = [](int n) {
        return Json{{"n", n}, {"pad", std::string(static_cast<std::size_t>(50000 + n % 7 * 20000), 'a')}};
    };
    ASSERT_TRUE(cache_write(t.env, document(0)));
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> pause_us(0, 4000);
    for (int kill = 0; kill < 200; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = 1;; ++n) {
                if (!cache_write(t.env, document(n))) ::_exit(1);
            }
        }
        ::usleep(static_cast<useconds_t>(pause_us(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";

        const auto read = cache_read(t.env);
        ASSERT_TRUE(read.has_value()) << read.error().to_json();
        ASSERT_TRUE(read->is_object()) << "kill " << kill;
        EXPECT_EQ(*read, document((*read)["n"].get<int>())) << "kill " << kill;
    }
}

}  // namespace
}  // namespace stallwise
