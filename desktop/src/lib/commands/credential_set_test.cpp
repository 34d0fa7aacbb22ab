// The three credential commands against the in-memory store: the order of
// store and session copy, the blank rules, and that no store call is made
// while the session lock is held.
#include "commands/commands.h"

#include <future>

#include <gtest/gtest.h>

#include "platform/test_env.h"

namespace stallwise {
namespace {

// The success value of these commands, for comparing whole Results.
const Result<Json> kNull = Json(nullptr);

// Each test gets a fresh TestEnv whose in-memory store records its calls in order in `calls` and
// fails a call when the matching fail_* field is set.
struct CredentialTest : ::testing::Test {
    platform::TestEnv t;

    void SetUp() override {
        // Asked from another thread: a std::mutex may not be probed by its owner.
        t.credentials.on_call = [this](const std::string& call) {
            // get() blocks the store call until the probe answers, so the check sees the lock as
            // it is at that very call.
            const bool free = std::async(std::launch::async, [this] {
                                  std::unique_lock lock(t.api.session_mutex, std::try_to_lock);
                                  return lock.owns_lock();
                              }).get();
            EXPECT_TRUE(free) << "store call '" << call << "' made while the session lock was held";
        };
    }
    // Reads the copy under the same mutex the commands lock.
    std::optional<std::string> session() {
        std::lock_guard lock(t.api.session_mutex);
        return t.api.session;
    }
};

// The trim only decides blankness: the spaces and tab survive in the store and in the session, and
// a held copy answers get without any store call.
TEST_F(CredentialTest, SetKeepsTheTokenExactlyAndGetDoesNotAskTheStoreAgain) {
    EXPECT_EQ(credential_set(t.env, " tok en\t", "vendor-1"), kNull);
    EXPECT_EQ(t.credentials.secret, " tok en\t");
    EXPECT_EQ(session(), " tok en\t");
    t.credentials.calls.clear();
    EXPECT_EQ(credential_get(t.env), Result<Json>(Json(" tok en\t")));
    EXPECT_TRUE(t.credentials.calls.empty());
}

TEST_F(CredentialTest, BlankTokenOrVendorChangesNothing) {
    t.credentials.secret = "old";
    t.api.session = "old";
    // The last two cases are multi-byte UTF-8 texts that the trim must also reduce to empty.
    const struct {
        const char* token;
        const char* vendor;
    } cases[] = {
        {"", "v"}, {"  \n", "v"}, {"tok", ""}, {"tok", " \t "}, {"\xC2\xA0\xE2\x80\x83", "v"}, {"tok", "\xE3\x80\x80"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "token '" << c.token << "' vendor '" << c.vendor << "'");
        EXPECT_EQ(credential_set(t.env, c.token, c.vendor).error(),
                  (CommandError{"invalid_session", "A valid session is required.", std::nullopt}));
    }
    // Blank input is refused before open, so the store saw no call and both copies still hold
    // "old".
    EXPECT_TRUE(t.credentials.calls.empty());
    EXPECT_EQ(t.credentials.secret, "old");
    EXPECT_EQ(session(), "old");
}

// Only a found token is copied into the session; after that, get answers from the copy.
TEST_F(CredentialTest, GetReadsAStoredTokenOnceThenKeepsIt) {
    EXPECT_EQ(credential_get(t.env), kNull);
    EXPECT_EQ(credential_get(t.env), kNull);  // nothing stored: asks again each time
    EXPECT_EQ(t.credentials.calls, (std::vector<std::string>{"open", "read", "open", "read"}));
    EXPECT_EQ(session(), std::nullopt);

    t.credentials.secret = "from an earlier run";
    t.credentials.calls.clear();
    EXPECT_EQ(credential_get(t.env), Result<Json>(Json("from an earlier run")));
    EXPECT_EQ(session(), "from an earlier run");  // where the logo upload finds it
    EXPECT_EQ(credential_get(t.env), Result<Json>(Json("from an earlier run")));
    EXPECT_EQ(t.credentials.calls, (std::vector<std::string>{"open", "read"}));
}

TEST_F(CredentialTest, DeleteEmptiesTheCopyFirstAndToleratesNoEntry) {
    ASSERT_EQ(credential_set(t.env, "tok", "v"), kNull);
    EXPECT_EQ(credential_delete(t.env), kNull);
    EXPECT_EQ(session(), std::nullopt);
    EXPECT_EQ(t.credentials.secret, std::nullopt);
    EXPECT_EQ(credential_get(t.env), kNull);
    EXPECT_EQ(credential_delete(t.env), kNull);  // nothing stored
}

// The steps run in sequence on one fixture, and a fail_* setting holds until it is reset, so each
// step sees the failures set before it.
TEST_F(CredentialTest, StoreFailuresAndWhatTheyLeave) {
    t.api.session = "old";
    t.credentials.secret = "old";

    t.credentials.fail_store = "store refused";
    EXPECT_EQ(credential_set(t.env, "new", "v").error(),
              (CommandError{"credential_write_failed", "store refused", std::nullopt}));
    EXPECT_EQ(session(), "old");

    t.credentials.fail_open = "no secret service";
    EXPECT_EQ(credential_set(t.env, "new", "v").error(),
              (CommandError{"credential_store_unavailable", "no secret service", std::nullopt}));
    EXPECT_EQ(credential_get(t.env), Result<Json>(Json("old")));  // the copy answers without the store
    // Delete empties the session before it opens the store, so the copy is gone although the
    // delete is refused.
    EXPECT_EQ(credential_delete(t.env).error(),
              (CommandError{"credential_store_unavailable", "no secret service", std::nullopt}));
    EXPECT_EQ(session(), std::nullopt);  // the copy is gone even so
    // With no copy and a store that cannot open, get now fails instead of answering null.
    EXPECT_EQ(credential_get(t.env).error().code, "credential_store_unavailable");
    t.credentials.fail_open.reset();

    t.credentials.fail_remove = "locked";
    EXPECT_EQ(credential_delete(t.env).error(), (CommandError{"credential_delete_failed", "locked", std::nullopt}));
    // The token is still in the store, so the next read brings it back.
    EXPECT_EQ(credential_get(t.env), Result<Json>(Json("old")));

    // Emptied so that get must reach the store and meet its read failure.
    t.api.session.reset();
    t.credentials.fail_read = "read refused";
    EXPECT_EQ(credential_get(t.env).error(), (CommandError{"credential_read_failed", "read refused", std::nullopt}));
    // A failed read copies nothing into the session.
    EXPECT_EQ(session(), std::nullopt);
}

}  // namespace
}  // namespace stallwise
