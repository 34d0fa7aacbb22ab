/*
 * Runs the cache read once on a worker at construction and hands its answer to at most one later
 * caller. The worker and the callers share a State guarded by one mutex: the worker stores the
 * answer and signals done. take() claims it once and waits if needed, and invalidate() withdraws
 * the claim before a write. prefetch_cache_read wraps the read and both write bodies around one
 * shared CachePrefetch.
 */
#include "dispatch/cache_prefetch.h"

#include <utility>

namespace stallwise::dispatch {

CachePrefetch::CachePrefetch(Read read, runtime::TaskRuntime& runtime) {
    // The worker holds the state, not this object: it may outlive it.
    runtime.spawn([state = m_state, read = std::move(read)] {
        // The read runs before the lock is taken, so take() and invalidate() never wait on the
        // file read itself.
        auto answer = read();
        const std::lock_guard lock(state->mutex);
        state->answer = std::move(answer);
        state->done.notify_all();
    });
}

std::optional<Result<std::string>> CachePrefetch::take() {
    std::unique_lock lock(m_state->mutex);
    if (!m_state->wanted) return std::nullopt;
    m_state->wanted = false;
    // wanted is cleared before the wait, so a second take() returns nullopt at once. The wait
    // releases the mutex so the worker can store the answer.
    m_state->done.wait(lock, [this] { return m_state->answer.has_value(); });
    return std::move(m_state->answer);
}

void CachePrefetch::invalidate() {
    const std::lock_guard lock(m_state->mutex);
    m_state->wanted = false;
}

void prefetch_cache_read(CommandBodies& bodies, runtime::TaskRuntime& runtime) {
    if (!bodies.cache_read_text) return;
    auto prefetch = std::make_shared<CachePrefetch>(bodies.cache_read_text, runtime);
    // take() answers the first call only; every later call, and a first call made after a write,
    // reads the file directly through the captured original body.
    bodies.cache_read_text = [prefetch, read = bodies.cache_read_text] {
        if (auto answer = prefetch->take()) return std::move(*answer);
        return read();
    };
    if (bodies.cache_write) {
        bodies.cache_write = [prefetch, write = bodies.cache_write](const Json& cache) {
            prefetch->invalidate();
            return write(cache);
        };
    }
    if (bodies.cache_write_text) {
        bodies.cache_write_text = [prefetch, write = bodies.cache_write_text](std::string_view text) {
            prefetch->invalidate();
            return write(text);
        };
    }
}

}  // namespace stallwise::dispatch
