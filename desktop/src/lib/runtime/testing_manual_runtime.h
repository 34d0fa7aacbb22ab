// A runtime for tests: task and main-loop work waits until the test drains
// it, in the calling thread, so a test can see that a call did not wait for
// its task.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "runtime/task_runtime.h"

namespace stallwise::runtime {

class ManualRuntime final : public TaskRuntime {
public:
    void spawn(std::function<void()> work) override { m_pending.push_back(std::move(work)); }
    void to_main(std::function<void()> work) override { m_pending.push_back(std::move(work)); }
    std::size_t pending() const { return m_pending.size(); }
    // Runs the oldest waiting work (which may add more).
    void run_next() {
        auto work = std::move(m_pending.front());
        m_pending.erase(m_pending.begin());
        work();
    }
    void drain() {
        while (!m_pending.empty()) run_next();
    }

private:
    std::vector<std::function<void()>> m_pending;
};

}  // namespace stallwise::runtime
