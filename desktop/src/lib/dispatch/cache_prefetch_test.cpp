#include "dispatch/cache_prefetch.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "commands/cache_file.h"
#include "platform/test_env.h"
#include "runtime/testing_manual_runtime.h"

namespace stallwise::dispatch {
namespace {

using runtime::ManualRuntime;

void store(const platform::TestEnv& t, std::string_view text) {
    std::filesystem::create_directories(t.folder());
    std::ofstream(t.folder() / kCacheFileName, std::ios::binary) << text;
}

Answer read_call(const CommandBodies& bodies, runtime::TaskRuntime& runtime) {
    std::optional<Answer> answer;
    EXPECT_TRUE(dispatch_command({"cache_read", Json::object(), [&answer](Answer a) { answer = std::move(a); }}, bodies,
                                 runtime));
    return answer.value();
}

Answer write_call(const CommandBodies& bodies, runtime::TaskRuntime& runtime, std::string text) {
    std::optional<Answer> answer;
    auto owner = std::make_shared<const std::string>(std::move(text));
    EXPECT_TRUE(dispatch_command({"cache_write", Json::object(), [&answer](Answer a) { answer = std::move(a); },
                                  ipc::RawArgument{"cache", *owner, owner}},
                                 bodies, runtime));
    return answer.value();
}

// The real commands on a test folder: the first cache_read answers what the
// file held when the prefetch read it, once; later reads see the file.
TEST(CachePrefetch, FirstReadAnswersFromTheStartUpRead) {
    platform::TestEnv t;
    store(t, R"({"b":1,"a":"first"})");
    ManualRuntime runtime;
    auto bodies = bind_commands(t.env);
    prefetch_cache_read(bodies, runtime);
    ASSERT_EQ(runtime.pending(), 1u);
    runtime.drain();  // the worker reads now
    store(t, R"("changed behind the program's back")");
    EXPECT_EQ(read_call(bodies, runtime), Answer(R"({"a":"first","b":1})"));
    EXPECT_EQ(read_call(bodies, runtime), Answer(R"("changed behind the program's back")"));
}

// A write before the first read, or while the prefetch is still reading,
// drops the prefetched answer: the page reads what it wrote.
TEST(CachePrefetch, AWriteMakesItStale) {
    for (const bool read_before_write : {true, false}) {
        SCOPED_TRACE(read_before_write);
        platform::TestEnv t;
        store(t, "[\"old\"]");
        ManualRuntime runtime;
        auto bodies = bind_commands(t.env);
        prefetch_cache_read(bodies, runtime);
        if (read_before_write) runtime.drain();
        EXPECT_EQ(write_call(bodies, runtime, R"({"z":0,"new":true})"), Answer("null"));
        runtime.drain();  // a prefetch still pending reads the new file, and is dropped all the same
        EXPECT_EQ(read_call(bodies, runtime), Answer(R"({"new":true,"z":0})"));
    }
    // The tree path of cache_write invalidates too.
    platform::TestEnv t;
    store(t, "1");
    ManualRuntime runtime;
    auto bodies = bind_commands(t.env);
    prefetch_cache_read(bodies, runtime);
    runtime.drain();
    EXPECT_EQ(write_call(bodies, runtime, R"({"a":1,"a":2})"), Answer("null"));  // a repeated key takes the tree
    EXPECT_EQ(read_call(bodies, runtime), Answer(R"({"a":2})"));
}

// Failures are answered as a read of the file would answer them.
TEST(CachePrefetch, CarriesTheReadsError) {
    platform::TestEnv t;
    store(t, "{\"a\":");
    ManualRuntime runtime;
    auto bodies = bind_commands(t.env);
    const auto direct = read_call(bodies, runtime);
    ASSERT_FALSE(direct.has_value());
    prefetch_cache_read(bodies, runtime);
    runtime.drain();
    EXPECT_EQ(read_call(bodies, runtime), direct);
}

// The page may ask before the worker is done: the first read waits for it
// rather than reading the file a second time.
TEST(CachePrefetch, WaitsForAReadInFlight) {
    runtime::GlibTaskRuntime runtime(1);
    std::atomic<int> reads = 0;
    std::promise<void> release;
    auto gate = release.get_future().share();
    CommandBodies bodies;
    bodies.cache_read_text = [&reads, gate]() -> Result<std::string> {
        gate.wait();
        return "[" + std::to_string(++reads) + "]";
    };
    prefetch_cache_read(bodies, runtime);
    std::thread page([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release.set_value();
    });
    EXPECT_EQ(bodies.cache_read_text(), Result<std::string>("[1]"));
    page.join();
    EXPECT_EQ(bodies.cache_read_text(), Result<std::string>("[2]"));
    EXPECT_EQ(reads, 2);
}

}  // namespace
}  // namespace stallwise::dispatch
