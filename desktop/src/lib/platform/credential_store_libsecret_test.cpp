// Against the real Secret Service: needs a session bus with an unlocked
// keyring (scripts/with-session.sh provides both). Every test uses its own
// service name so parallel runs never share an item.
#include "platform/credential_store_libsecret.h"

#include <cstdlib>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/test_env.h"

namespace stallwise::platform {
namespace {

// libsecret and GIO keep the first bus connection for the life of the
// process; a test that needs no bus at all can only run before any other.
bool g_bus_used = false;

std::string private_service() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string("app.stallwise.test.") + std::to_string(::getpid()) + "." + info->name();
}

class SessionSecretService : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
            GTEST_SKIP() << "needs a D-Bus session with the Secret Service (run inside scripts/with-session.sh)";
        }
        g_bus_used = true;
    }
    void TearDown() override { (void)store.remove(); }

    LibsecretCredentialStore store{private_service()};
};

TEST_F(SessionSecretService, StoresReadsReplacesAndRemovesTheSecretUnchanged) {
    ASSERT_TRUE(store.open()) << store.open().error();
    EXPECT_EQ(store.read(), (tl::expected<std::optional<std::string>, std::string>(std::nullopt)));
    EXPECT_EQ(store.remove(), (tl::expected<bool, std::string>(false)));

    const std::string token = " tok\xC3\xA9n\twith blanks ";
    ASSERT_TRUE(store.store("first"));
    ASSERT_TRUE(store.store(token));
    EXPECT_EQ(store.read(), (tl::expected<std::optional<std::string>, std::string>(token)));

    // Another service name is another entry.
    LibsecretCredentialStore other(private_service() + ".other");
    EXPECT_EQ(other.read(), (tl::expected<std::optional<std::string>, std::string>(std::nullopt)));

    EXPECT_EQ(store.remove(), (tl::expected<bool, std::string>(true)));
    EXPECT_EQ(store.read(), (tl::expected<std::optional<std::string>, std::string>(std::nullopt)));
}

TEST_F(SessionSecretService, SessionOutlivesTheRunThatStoredIt) {
    TestEnv t;
    CommandEnv first_run{t.api, t.app_data, store, t.dialogs, t.launcher};
    ASSERT_EQ(credential_set(first_run, " token ", "vendor-7"), Result<Json>(Json(nullptr)));

    ApiState next_api;  // a new start of the program: empty session copy
    CommandEnv next_run{next_api, t.app_data, store, t.dialogs, t.launcher};
    EXPECT_EQ(credential_get(next_run), Result<Json>(Json(" token ")));
    EXPECT_EQ(next_api.session, " token ");

    ASSERT_EQ(credential_delete(next_run), Result<Json>(Json(nullptr)));
    EXPECT_EQ(credential_get(next_run), Result<Json>(Json(nullptr)));
    ApiState third_api;
    CommandEnv third_run{third_api, t.app_data, store, t.dialogs, t.launcher};
    EXPECT_EQ(credential_get(third_run), Result<Json>(Json(nullptr)));
}

TEST(SessionSecretServiceAbsent, StoreIsReportedUnavailable) {
    if (g_bus_used) GTEST_SKIP() << "an earlier test in this process already holds a bus connection";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/stallwise-test-bus", 1);
    LibsecretCredentialStore missing(private_service());
    TestEnv t;
    CommandEnv env{t.api, t.app_data, missing, t.dialogs, t.launcher};
    const auto result = credential_get(env);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().code, "credential_store_unavailable");
    EXPECT_FALSE(result.error().message.empty());
}

}  // namespace
}  // namespace stallwise::platform
