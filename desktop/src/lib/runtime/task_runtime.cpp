#include "runtime/task_runtime.h"

#include <algorithm>

#include <glib.h>

namespace stallwise::runtime {

ThreadPool::ThreadPool(std::size_t workers) {
    workers = std::max<std::size_t>(workers, 1);
    m_threads.reserve(workers);
    for (std::size_t i = 0; i < workers; ++i) m_threads.emplace_back([this] { work_loop(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& thread : m_threads) thread.join();
}

void ThreadPool::submit(std::function<void()> work) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(work));
    }
    m_wake.notify_one();
}

void ThreadPool::work_loop() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty()) return;  // stopping, and nothing left to do
            work = std::move(m_queue.front());
            m_queue.pop_front();
        }
        work();
    }
}

GlibTaskRuntime::GlibTaskRuntime(std::size_t workers) : m_pool(workers) {}

void GlibTaskRuntime::spawn(std::function<void()> work) { m_pool.submit(std::move(work)); }

void GlibTaskRuntime::to_main(std::function<void()> work) {
    // Always queued as a source of the default main context, never run in
    // place: g_main_context_invoke would run it on the calling worker thread
    // whenever no loop happens to own the default context at that moment.
    auto* boxed = new std::function<void()>(std::move(work));
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    g_source_attach(source, g_main_context_default());
    g_source_unref(source);
}

std::size_t default_worker_count() { return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 4, 8); }

}  // namespace stallwise::runtime
