// The asynchronous runtime of the shell: a fixed pool of worker threads for
// the task commands, and the way back to the main loop, where every IPC
// reply must be sent.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace stallwise::runtime {

class TaskRuntime {
public:
    virtual ~TaskRuntime() = default;
    // Runs `work` on a worker thread.
    virtual void spawn(std::function<void()> work) = 0;
    // Runs `work` on the main thread, from the main loop.
    virtual void to_main(std::function<void()> work) = 0;
};

// Fixed-size worker pool. Tasks run in the order they were spawned, up to
// `workers` at a time. The destructor lets running and queued tasks finish;
// in the app the pool lives until the process ends.
class ThreadPool {
public:
    explicit ThreadPool(std::size_t workers);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void submit(std::function<void()> work);
    std::size_t size() const { return m_threads.size(); }

private:
    void work_loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

// The app's runtime: a ThreadPool for the work and the default GLib main
// context for the way back.
class GlibTaskRuntime final : public TaskRuntime {
public:
    explicit GlibTaskRuntime(std::size_t workers);
    void spawn(std::function<void()> work) override;
    void to_main(std::function<void()> work) override;

private:
    ThreadPool m_pool;
};

// Enough workers that a slow cloud request never queues a second one behind
// it, without spawning per call.
std::size_t default_worker_count();

}  // namespace stallwise::runtime
