// A runtime for unit tests: worker and main-loop work wait, in order, until
// the test runs them, so a test can see what happens before they do.
#pragma once

#include <functional>
#include <vector>

#include "runtime/task_runtime.h"

namespace stallwise::runtime {

class ManualRuntime final : public TaskRuntime {
public:
    void spawn(std::function<void()> work) override { m_pending.push_back(std::move(work)); }
    void to_main(std::function<void()> work) override { m_pending.push_back(std::move(work)); }
    void drain() {
        while (!m_pending.empty()) {
            auto work = std::move(m_pending.front());
            m_pending.erase(m_pending.begin());
            work();
        }
    }
    std::vector<std::function<void()>> m_pending;
};

}  // namespace stallwise::runtime
