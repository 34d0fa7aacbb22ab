// The first cache_read answered from a read made at start-up: the shell reads
// and checks the cache file on a worker while WebKit starts its processes,
// and the page's first cache_read takes that answer instead of reading the
// file itself, so the read no longer waits in the page's start-up. A write
// (started or finished) since the read began makes the answer stale: it is
// dropped and cache_read reads the file as always. Later cache_reads always
// read the file.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/result.h"
#include "dispatch/dispatch_command.h"
#include "runtime/task_runtime.h"

namespace stallwise::dispatch {

class CachePrefetch {
public:
    using Read = std::function<Result<std::string>()>;

    // Starts `read` on a worker of `runtime`. `read` must be safe to run off
    // the main thread (cache_read_text is: it only reads the file).
    CachePrefetch(Read read, runtime::TaskRuntime& runtime);

    // The prefetched answer, once: waits for the worker if it is still
    // reading. nullopt after a write, or once taken.
    std::optional<Result<std::string>> take();

    // A write is about to change the file: what was read is no longer its
    // content.
    void invalidate();

private:
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<Result<std::string>> answer;  // set by the worker
        bool wanted = true;                         // no write and not taken yet
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// Starts a prefetch of cache_read's answer and routes the bodies through it:
// cache_read_text answers the first call from it, and both cache_write
// bodies invalidate it before writing. The prefetch lives as long as the
// returned bodies' functions.
void prefetch_cache_read(CommandBodies& bodies, runtime::TaskRuntime& runtime);

}  // namespace stallwise::dispatch
