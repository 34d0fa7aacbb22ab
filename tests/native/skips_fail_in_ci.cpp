// Linked into every native test binary. With STALLWISE_NO_SKIP=1 (CI sets it)
// a test that skips fails instead: a missing tool, display or session bus
// must not pass there as a green run.
#include <cstdlib>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

class SkipsFail : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo& info) override {
        const testing::TestResult& result = *info.result();
        if (!result.Skipped()) return;
        std::string reasons;
        for (int i = 0; i < result.total_part_count(); ++i) {
            if (result.GetTestPartResult(i).skipped()) reasons += result.GetTestPartResult(i).message();
        }
        ADD_FAILURE() << "skipped while STALLWISE_NO_SKIP is set: " << reasons;
    }
};

const bool kRegistered = [] {
    const char* no_skip = std::getenv("STALLWISE_NO_SKIP");
    if (no_skip == nullptr || std::string_view(no_skip) != "1") return false;
    testing::UnitTest::GetInstance()->listeners().Append(new SkipsFail);
    return true;
}();

}  // namespace
