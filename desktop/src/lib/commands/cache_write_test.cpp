#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "commands/cache_file.h"
#include "commands/commands.h"
#include "platform/test_env.h"

namespace stallwise {
namespace {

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
        EXPECT_EQ(platform::file_text(t.folder() / "stallwise-cache.json"), c.stored);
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
    EXPECT_EQ(platform::file_text(t.folder() / "stallwise-cache.json"), R"({"v":2})");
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
        {"string not UTF-8", nullptr, Json{{"name", "ok\xC3"}}, "cache_encode_failed", "invalid UTF-8 byte at index 2"},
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
        EXPECT_EQ(result.error(), (CommandError{c.code, c.message, std::nullopt}));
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
    EXPECT_EQ(result.error(), (CommandError{"app_data_create_failed", "Not a directory (os error 20)", std::nullopt}));
}

// The steps of one cache write, in order, as seen in the writer's system
// calls: nothing made yet; the temporary file created and being written
// (in parts: see kill_writer_in); it
// reached the disk; it was renamed over the cache file; the cache file's
// own folder is being flushed; all of it done.
enum class Stage { before_temp, writing_temp, temp_flushed, renamed, flushing_folder, done };
constexpr const char* kStageNames[] = {"before the temporary file", "writing the temporary file",
                                       "between flush and rename",  "after the rename",
                                       "flushing the folder",       "after the folder flush"};

bool is_flush(std::uint64_t call) { return call == SYS_fsync || call == SYS_fdatasync; }

bool is_rename(std::uint64_t call) {
#ifdef SYS_rename
    if (call == SYS_rename) return true;
#endif
    return call == SYS_renameat || call == SYS_renameat2;
}

// Where a descriptor of the traced process leads, as a path.
std::string traced_fd_path(pid_t pid, std::uint64_t fd) {
    std::error_code error;
    const auto path = std::filesystem::read_symlink(
        std::filesystem::path("/proc") / std::to_string(pid) / "fd" / std::to_string(fd), error);
    return error ? std::string() : path.string();
}

// Moves to the next stage when the call that ends the current one has
// returned without error. Only a flush of the cache file's own folder makes
// the rename durable: a flush of any other folder does not end the stage.
class StageTracker {
public:
    StageTracker(pid_t pid, std::string cache_folder) : m_pid(pid), m_cache_folder(std::move(cache_folder)) {}

    void on_stop(const __ptrace_syscall_info& info) {
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
            m_call = info.entry.nr;
            m_flags = info.entry.args[2];
            if (m_stage == Stage::flushing_folder && is_flush(m_call)) {
                m_flushed = traced_fd_path(m_pid, info.entry.args[0]);
            }
            return;
        }
        if (info.op != PTRACE_SYSCALL_INFO_EXIT || info.exit.is_error) return;
        const bool opened = m_call == SYS_openat;
        if (m_stage == Stage::before_temp && opened && (m_flags & O_CREAT) != 0) {
            m_stage = Stage::writing_temp;
        } else if (m_stage == Stage::writing_temp && is_flush(m_call)) {
            m_stage = Stage::temp_flushed;
        } else if (m_stage == Stage::temp_flushed && is_rename(m_call)) {
            m_stage = Stage::renamed;
        } else if (m_stage == Stage::renamed && opened && (m_flags & O_DIRECTORY) != 0) {
            m_stage = Stage::flushing_folder;
        } else if (m_stage == Stage::flushing_folder && is_flush(m_call) && m_flushed == m_cache_folder) {
            m_stage = Stage::done;
        }
    }
    Stage stage() const { return m_stage; }
    // The last path flushed while flushing the folder ("" if none).
    const std::string& flushed() const { return m_flushed; }

private:
    pid_t m_pid;
    std::string m_cache_folder;
    Stage m_stage = Stage::before_temp;
    std::uint64_t m_call = 0;
    std::uint64_t m_flags = 0;
    std::string m_flushed;
};

struct Outcome {
    Stage stage = Stage::before_temp;  // where the writer was killed
    bool left_stage = false;           // killed at the first stop past the stage asked for
    bool finished = false;             // the write returned before it could be killed
    std::string failure;               // set when tracing itself went wrong
    std::string flushed;               // see StageTracker::flushed
};

Outcome tracing_failed(std::string why) {
    Outcome outcome;
    outcome.failure = std::move(why);
    return outcome;
}

// Runs `write` in a child process under ptrace and kills it with SIGKILL at
// its `offset`-th system-call stop within `stage` (offset 0: the stop that
// began it; for the first stage, before the first call). Each call stops on
// entry, where a kill means it never ran, and on exit, where it has run.
// Counting within a stage keeps the kills where they belong however many
// calls (memory, say) come before it. `cache_folder` is the folder the
// cache file is in, as the kernel names it (symbolic links resolved).
Outcome kill_writer_in(Stage stage, int offset, const std::string& cache_folder, const std::function<bool()>& write) {
    const pid_t child = ::fork();
    if (child < 0) return tracing_failed("fork failed");
    if (child == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(3);
        ::raise(SIGSTOP);
        ::_exit(write() ? 0 : 2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFSTOPPED(status)) return tracing_failed("the writer could not be traced");
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    StageTracker tracker(child, cache_folder);
    int in_stage = stage == Stage::before_temp ? 0 : -1;
    long pass_signal = 0;
    while (in_stage < offset && tracker.stage() <= stage) {
        ::ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(pass_signal));
        pass_signal = 0;
        ::waitpid(child, &status, 0);
        if (WIFEXITED(status)) {
            if (WEXITSTATUS(status) == 0) return {tracker.stage(), false, true, "", tracker.flushed()};
            return tracing_failed("the write failed in the child");
        }
        if (!WIFSTOPPED(status)) return tracing_failed("the writer died by itself");
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            pass_signal = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info{};
        ::ptrace(PTRACE_GET_SYSCALL_INFO, child, reinterpret_cast<void*>(sizeof info), &info);
        tracker.on_stop(info);
        if (tracker.stage() == stage) ++in_stage;
#if defined(__x86_64__)
        // Each write into the temporary file is cut to half its length, as a
        // signal or a full disk may cut it: the writer must go on with the
        // rest, and kills between the parts leave part of a file behind.
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY && info.entry.nr == SYS_write &&
            tracker.stage() == Stage::writing_temp && info.entry.args[2] > 1) {
            user_regs_struct registers{};
            ::ptrace(PTRACE_GETREGS, child, nullptr, &registers);
            registers.rdx = info.entry.args[2] / 2;
            ::ptrace(PTRACE_SETREGS, child, nullptr, &registers);
        }
#endif
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return {tracker.stage(), tracker.stage() > stage, false, "", tracker.flushed()};
}

// A writer killed at any moment leaves a cache that holds the previous
// document until the rename, and the new one from then on: never a missing,
// empty or half file. Each round writes a new document and kills the writer
// one system call further into a stage than the round before, until it
// leaves that stage; then the same for the next stage.
TEST(CacheWrite, SurvivesTheWriterBeingKilledAtEveryStep) {
    platform::TestEnv t;
    const auto document = [](int n) {
        return Json{{"n", n}, {"pad", std::string(static_cast<std::size_t>(50000 + n % 7 * 20000), 'a')}};
    };
    ASSERT_TRUE(cache_write(t.env, document(0)));
    const std::string cache_folder = std::filesystem::canonical(t.folder()).string();
    int stored = 0;
    int written = 0;
    int replaced = 0;
    std::set<Stage> hit;
    for (int stage = 0; stage <= static_cast<int>(Stage::done); ++stage) {
        for (int offset = 0;; ++offset) {
            ASSERT_LT(offset, 1000) << "the writer never left " << kStageNames[stage];
            const int next = ++written;
            const auto outcome = kill_writer_in(static_cast<Stage>(stage), offset, cache_folder,
                                                [&] { return cache_write(t.env, document(next)).has_value(); });
            ASSERT_EQ(outcome.failure, "");
            // A write that returns has made its rename durable.
            ASSERT_TRUE(!outcome.finished || outcome.stage == Stage::done)
                << "the write returned without flushing " << cache_folder << "; the last flush was of \""
                << outcome.flushed << "\"";
            if (!outcome.left_stage && !outcome.finished) hit.insert(outcome.stage);
            const int expected = outcome.finished || outcome.stage >= Stage::renamed ? next : stored;
            const auto read = cache_read(t.env);
            ASSERT_TRUE(read.has_value()) << read.error().to_json();
            ASSERT_EQ(*read, document(expected))
                << "killed " << kStageNames[static_cast<int>(outcome.stage)] << " (stop " << offset << " of "
                << kStageNames[stage] << "); the cache holds " << read->dump().substr(0, 40);
            if (expected != stored) ++replaced;
            stored = expected;
            if (outcome.left_stage || outcome.finished) break;
        }
    }
    for (int stage = 0; stage <= static_cast<int>(Stage::done); ++stage) {
        EXPECT_TRUE(hit.count(static_cast<Stage>(stage))) << "never killed " << kStageNames[stage];
    }
    EXPECT_GE(replaced, 3) << "later documents must have replaced earlier ones";
}

// Writing a document from its posted text leaves the same file, and fails
// the same way, as writing its tree.
TEST(CacheWriteText, SameFileAndErrorsAsTheTree) {
    // As the page's JSON.stringify writes it: members in its own order.
    const std::string text = R"({"b":"x","a":{"d":[1,2.50,"é\n"],"c":null}})";
    const std::string stored_form = R"({"a":{"c":null,"d":[1,2.5,"é\n"]},"b":"x"})";
    // One test folder at a time: each points XDG_DATA_HOME at itself.
    const auto stored = [&](bool as_text, const char* in_the_way) -> std::pair<std::string, std::string> {
        platform::TestEnv t;
        if (in_the_way != nullptr) std::filesystem::create_directories(t.folder() / in_the_way);
        const auto result = as_text ? cache_write_text(t.env, text).value() : cache_write(t.env, Json::parse(text));
        if (!result) return {"", result.error().code};
        EXPECT_FALSE(std::filesystem::exists(t.folder() / kCacheTempFileName));
        std::ifstream in(t.folder() / kCacheFileName, std::ios::binary);
        return {std::string(std::istreambuf_iterator<char>(in), {}), ""};
    };
    EXPECT_EQ(stored(true, nullptr), stored(false, nullptr));
    EXPECT_EQ(stored(true, nullptr).first, stored_form);
    for (const char* in_the_way : {kCacheFileName, kCacheTempFileName}) {
        const auto by_text = stored(true, in_the_way);
        EXPECT_FALSE(by_text.second.empty()) << in_the_way;
        EXPECT_EQ(by_text, stored(false, in_the_way)) << in_the_way;
    }
}

// Texts the one pass cannot write as the tree would are declined before
// anything is touched: the tree path then answers them.
TEST(CacheWriteText, DeclinesWhatTheTreeMustDecide) {
    platform::TestEnv t;
    for (const std::string& text : {std::string(R"({"a":1,"a":2})"), std::string("[1e400]"), std::string("[1,"),
                                    std::string("[12345678901234567890]"),
                                    std::string(600, '[') + std::string(600, ']'), std::string("[\"\xFF\"]")}) {
        EXPECT_FALSE(cache_write_text(t.env, text).has_value()) << text.substr(0, 30);
    }
    EXPECT_FALSE(std::filesystem::exists(t.folder()));
}

}  // namespace
}  // namespace stallwise
