#include "runtime/task_runtime.h"

#include <atomic>
#include <chrono>
#include <future>

#include <glib.h>
#include <gtest/gtest.h>

namespace stallwise::runtime {
namespace {

TEST(ThreadPool, RunsTasksConcurrentlyOffTheCallingThread) {
    ThreadPool pool(2);
    EXPECT_EQ(pool.size(), 2u);
    // Two tasks that each wait for the other: only finishes if both run at once.
    std::promise<void> first_started, second_started;
    auto first_seen = second_started.get_future().share();
    auto second_seen = first_started.get_future().share();
    std::promise<std::thread::id> a_id, b_id;
    auto a_done = a_id.get_future();
    auto b_done = b_id.get_future();
    pool.submit([&] {
        first_started.set_value();
        first_seen.wait();
        a_id.set_value(std::this_thread::get_id());
    });
    pool.submit([&] {
        second_started.set_value();
        second_seen.wait();
        b_id.set_value(std::this_thread::get_id());
    });
    ASSERT_EQ(a_done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    ASSERT_EQ(b_done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const auto a = a_done.get();
    const auto b = b_done.get();
    EXPECT_NE(a, b);
    EXPECT_NE(a, std::this_thread::get_id());
}

TEST(ThreadPool, FinishesQueuedWorkBeforeItEnds) {
    std::atomic<int> done{0};
    {
        ThreadPool pool(1);
        for (int i = 0; i < 50; ++i) pool.submit([&] { done.fetch_add(1); });
    }
    EXPECT_EQ(done.load(), 50);
}

TEST(GlibTaskRuntime, HandsResultsBackToTheMainLoop) {
    GlibTaskRuntime runtime(2);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    const auto main_thread = std::this_thread::get_id();
    std::thread::id worker_thread, reply_thread;
    std::promise<void> handed_back;
    auto handed_back_done = handed_back.get_future();
    runtime.spawn([&] {
        worker_thread = std::this_thread::get_id();
        runtime.to_main([&] {
            reply_thread = std::this_thread::get_id();
            g_main_loop_quit(loop);
        });
        handed_back.set_value();
    });
    // The hand-back happens while no loop runs the main context: it must
    // still wait for the main thread's loop instead of running on the worker.
    ASSERT_EQ(handed_back_done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    // A generous guard so a broken hand-back fails instead of hanging.
    const guint guard = g_timeout_add_seconds(
        60,
        [](gpointer l) {
            g_main_loop_quit(static_cast<GMainLoop*>(l));
            return G_SOURCE_REMOVE;
        },
        loop);
    g_main_loop_run(loop);
    g_source_remove(guard);
    g_main_loop_unref(loop);
    EXPECT_NE(worker_thread, main_thread);
    EXPECT_EQ(reply_thread, main_thread);
}

}  // namespace
}  // namespace stallwise::runtime
