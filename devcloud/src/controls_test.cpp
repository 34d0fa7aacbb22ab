// The loopback test controls: delay, fail, late, drop, reset and the applied log.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "testing/test_cloud.h"

namespace devcloud::testing {
namespace {

json categories(const char* id) { return {{"categories", {{{"local_id", id}, {"name", "Wax"}}}}}; }

TEST(Controls, FailDelayDropAndReset) {
    TestCloud cloud(true);
    const auto token = cloud.login();

    // Fail the next two pulls with a canned reply; the third goes through.
    ASSERT_EQ(
        cloud
            .post("/__control/fail",
                  {{"count", 2}, {"status", 502}, {"raw", "<html>bad gateway</html>"}, {"path", "/api/v1/sync/pull"}})
            .status,
        200);
    EXPECT_EQ(cloud.post("/api/v1/sync", change(categories("C0")), token).status, 200);  // other paths unaffected
    for (int i = 0; i < 2; ++i) {
        const auto failed = cloud.get("/api/v1/sync/pull", token);
        EXPECT_EQ(failed.status, 502);
        EXPECT_EQ(failed.text, "<html>bad gateway</html>");
    }
    EXPECT_EQ(cloud.get("/api/v1/sync/pull", token).status, 200);

    ASSERT_EQ(cloud.post("/__control/fail", {{"status", 200}, {"body", {{"success", false}}}}).status, 200);
    EXPECT_EQ(cloud.get("/api/v1/sync/pull", token).text, R"({"success":false})");

    // Delay the next request.
    ASSERT_EQ(cloud.post("/__control/delay", {{"ms", 300}}).status, 200);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(cloud.get("/api/v1/sync/pull", token).status, 200);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));

    // Drop the reply after applying the change: no answer, but the change is kept.
    ASSERT_EQ(cloud.post("/__control/drop", {{"path", "/api/v1/sync"}}).status, 200);
    EXPECT_EQ(cloud.post("/api/v1/sync", change(categories("C1")), token).status, 0);
    const auto pulled = cloud.get("/api/v1/sync/pull", token);
    ASSERT_EQ(pulled.body["data"]["categories"].size(), 2u);
    EXPECT_EQ(pulled.body["data"]["categories"][1]["local_id"], "C1");

    // Reset drops business data, keeps accounts and sessions.
    ASSERT_EQ(cloud.post("/__control/reset", json::object()).status, 200);
    EXPECT_EQ(cloud.get("/api/v1/sync/pull", token).body["data"]["categories"], json::array());
}

// A late reply comes after the change is applied; the applied log holds what
// was carried out (a failed push is not), and reset empties it.
TEST(Controls, LateReplyAndAppliedLog) {
    TestCloud cloud(true);
    const auto token = cloud.login();
    const std::string first = to_text(change(categories("C1")));
    ASSERT_EQ(cloud.post("/__control/fail", {{"status", 503}, {"path", "/api/v1/sync"}}).status, 200);
    EXPECT_EQ(cloud.send("POST", "/api/v1/sync", to_text(change(categories("C0"))), "application/json", token).status,
              503);

    ASSERT_EQ(cloud.post("/__control/late", {{"ms", 400}, {"path", "/api/v1/sync"}}).status, 200);
    const auto start = std::chrono::steady_clock::now();
    auto late = std::async(std::launch::async,
                           [&] { return cloud.send("POST", "/api/v1/sync", first, "application/json", token); });
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // Applied while its reply is still held back.
    const auto pulled = cloud.get("/api/v1/sync/pull", token);
    ASSERT_EQ(pulled.body["data"]["categories"].size(), 1u);
    EXPECT_EQ(pulled.body["data"]["categories"][0]["local_id"], "C1");
    EXPECT_EQ(late.get().status, 200);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));

    EXPECT_EQ(cloud.post("/__control/applied", json::object()).body["data"]["changes"], json::array({first}));
    ASSERT_EQ(cloud.post("/__control/reset", json::object()).status, 200);
    EXPECT_EQ(cloud.post("/__control/applied", json::object()).body["data"]["changes"], json::array());
}

TEST(Controls, BadControlRequestsAreRefused) {
    TestCloud cloud(true);
    const std::vector<std::pair<std::string, json>> cases = {
        {"/__control/explode", json::object()},
        {"/__control/fail", {{"status", 42}}},
        {"/__control/fail", json::object()},
        {"/__control/delay", {{"ms", -1}}},
        {"/__control/delay", {{"ms", 10}, {"count", 0}}},
        {"/__control/late", json::object()},
        {"/__control/drop", {{"path", 5}}},
    };
    for (const auto& [path, body] : cases) {
        const auto answer = cloud.post(path, body);
        EXPECT_GE(answer.status, 400) << path << " " << body;
        EXPECT_NE(refusal_code(answer), "") << answer.text;
    }
    EXPECT_EQ(cloud.get("/__control/reset").status, 405);
}

}  // namespace
}  // namespace devcloud::testing
