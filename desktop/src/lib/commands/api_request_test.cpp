/*
 * Tests the route allow-list and the api_request command against a FakeCloud. The fixture installs
 * the fake's base URL and client into the test environment's ApiState. The groups cover exact
 * route matching, refusals raised before any request leaves (proved by the fake having received
 * nothing), and argument refusals from the shell. They also cover the exact request sent, how
 * statuses and envelopes map to results or errors, unreadable replies, and an unreachable host.
 */
#include "commands/api_request.h"

#include <gtest/gtest.h>

#include <map>

#include "commands/commands.h"
#include "http/testing/fake_cloud.h"
#include "commands/command_outcome_testing.h"
#include "platform/test_env.h"

namespace stallwise {
namespace {

using http::testing::FakeCloud;
using http::testing::ScriptedReply;

class ApiRequest : public ::testing::Test {
protected:
    // Each test starts with the ApiState aimed at this test's fake cloud, so every call in a test
    // reaches it.
    void SetUp() override {
        t.api.base_url = cloud.base_url();
        t.api.client = FakeCloud::client();
    }

    // Converts the TaskOutcome into a Result carrying a CommandError; argument refusals are plain
    // text, so the test for them calls api_request directly.
    Result<Json> call(const Json& payload) { return command_outcome(api_request(t.env, payload)); }

    FakeCloud cloud;
    platform::TestEnv t;
};

// Each false case differs from an allowed pair by one byte-level change: case, trailing slash,
// query string, percent-encoding, trailing space or an empty path.
TEST(ApiRequestRoutes, AllowExactlyTheListedPairs) {
    const struct {
        const char* method;
        const char* path;
        bool allowed;
    } cases[] = {
        {"POST", "/login", true},          {"POST", "/sync", true},
        {"POST", "/logout-device", true},  {"POST", "/branding/logo/remove", true},
        {"GET", "/sync/pull", true},       {"GET", "/restore/manifest", true},
        {"GET", "/restore/data", true},    {"get", "/sync/pull", false},
        {"GET", "/sync", false},           {"POST", "/sync/pull", false},
        {"POST", "/branding/logo", false}, {"GET", "/sync/pull/", false},
        {"GET", "/SYNC/PULL", false},      {"GET", "/sync/pull?x=1", false},
        {"GET", "/sync/%70ull", false},    {"PUT", "/sync", false},
        {"POST", "/login ", false},        {"POST", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_allowed_route(c.method, c.path), c.allowed) << c.method << " " << c.path;
    }
}

// Only missing_token carries a status (401); every other refusal here happens before any reply
// exists, so its status is nullopt.
TEST_F(ApiRequest, RefusesBeforeAnythingIsSent) {
    const struct {
        Json payload;
        const char* code;
        std::optional<int> status;
    } cases[] = {
        {{{"method", "get"}, {"path", "/sync/pull"}, {"token", "t"}}, "route_not_allowed", std::nullopt},
        {{{"method", ""}, {"path", "/sync/pull"}, {"token", "t"}}, "invalid_method", std::nullopt},
        {{{"method", "GE T"}, {"path", "/sync/pull"}, {"token", "t"}}, "invalid_method", std::nullopt},
        {{{"method", "GET"}, {"path", "/sync"}, {"token", "t"}}, "route_not_allowed", std::nullopt},
        {{{"method", "POST"}, {"path", "/sync/pull"}, {"token", "t"}}, "route_not_allowed", std::nullopt},
        {{{"method", "POST"}, {"path", "/branding/logo"}, {"token", "t"}}, "route_not_allowed", std::nullopt},
        {{{"method", "GET"}, {"path", "/sync/pull?all=1"}, {"token", "t"}}, "route_not_allowed", std::nullopt},
        {{{"method", "DELETE"}, {"path", "/sync"}, {"token", "t"}}, "route_not_allowed", std::nullopt},
        {{{"method", "POST"}, {"path", "/sync"}}, "missing_token", 401},
        {{{"method", "POST"}, {"path", "/sync"}, {"token", nullptr}}, "missing_token", 401},
        {{{"method", "POST"}, {"path", "/sync"}, {"token", ""}}, "missing_token", 401},
        // A token that would break the header line is never sent.
        {{{"method", "POST"}, {"path", "/sync"}, {"token", "t\r\nX-Admin: 1"}}, "network_error", std::nullopt},
        {{{"method", "GET"}, {"path", "/sync/pull"}, {"token", "t\n"}}, "network_error", std::nullopt},
    };
    // Messages are checked only for codes listed here; every case listed above has one.
    const std::map<std::string, std::string> messages{
        {"route_not_allowed", "This Stallwise Cloud route is not allowed by the desktop client."},
        {"invalid_method", "Unsupported HTTP method."},
        {"missing_token", "Your session has expired. Please sign in again."},
        {"network_error", "The request to Stallwise Cloud could not be built."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload.dump());
        auto result = call(c.payload);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().code, c.code);
        EXPECT_EQ(result.error().status, c.status);
        if (messages.count(c.code)) {
            EXPECT_EQ(result.error().message, messages.at(c.code));
        }
    }
    // An empty log proves that none of the cases, including the header-breaking tokens, sent
    // anything.
    EXPECT_TRUE(cloud.received().empty());
}

// A null token is accepted elsewhere as "no token", but a boolean is a type error refused before
// the command body runs.
TEST_F(ApiRequest, ShellRefusesMissingOrIllTypedArguments) {
    const struct {
        Json payload;
        const char* refusal;
    } cases[] = {
        {Json::object(),
         "invalid args `method` for command `api_request`: command api_request missing required key method"},
        {{{"method", "GET"}},
         "invalid args `path` for command `api_request`: command api_request missing required key path"},
        {{{"method", "GET"}, {"path", 3}},
         "invalid args `path` for command `api_request`: invalid type: integer `3`, expected a string"},
        {{{"method", "GET"}, {"path", "/sync/pull"}, {"token", true}},
         "invalid args `token` for command `api_request`: invalid type: boolean `true`, expected a string"},
    };
    for (const auto& c : cases) {
        TaskOutcome outcome = api_request(t.env, c.payload);
        ASSERT_FALSE(outcome.has_value()) << c.payload.dump();
        EXPECT_EQ(outcome.error(), c.refusal);
    }
    EXPECT_TRUE(cloud.received().empty());
}

TEST_F(ApiRequest, SendsTheRequestTheCloudExpects) {
    const struct {
        Json payload;
        const char* method;
        const char* path;
        std::optional<std::string> authorization;
        std::optional<std::string> body;  // nullopt: no body and no content type
    } cases[] = {
        {{{"method", "POST"}, {"path", "/login"}, {"token", nullptr}, {"body", {{"email", "a@b.pk"}}}},
         "POST",
         "/api/v1/login",
         std::nullopt,
         R"({"email":"a@b.pk"})"},
        {{{"method", "POST"}, {"path", "/login"}, {"token", ""}}, "POST", "/api/v1/login", "Bearer", std::nullopt},
        {{{"method", "POST"}, {"path", "/sync"}, {"token", "abc"}, {"body", nullptr}},
         "POST",
         "/api/v1/sync",
         "Bearer abc",
         std::nullopt},
        {{{"method", "POST"}, {"path", "/sync"}, {"token", "abc"}, {"body", Json::object()}},
         "POST",
         "/api/v1/sync",
         "Bearer abc",
         "{}"},
        {{{"method", "POST"},
          {"path", "/logout-device"},
          {"token", "abc"},
          {"body", Json::parse(R"({"b":[1,{"z":0.5,"y":null}],"a":"é"})")}},
         "POST",
         "/api/v1/logout-device",
         "Bearer abc",
         R"({"a":"é","b":[1,{"y":null,"z":0.5}]})"},
        // Blanks are the cloud's to judge: sent as given (the server drops trailing blanks when it reads).
        {{{"method", "POST"}, {"path", "/branding/logo/remove"}, {"token", "   "}},
         "POST",
         "/api/v1/branding/logo/remove",
         "Bearer",
         std::nullopt},
        {{{"method", "GET"}, {"path", "/sync/pull"}, {"token", "abc"}},
         "GET",
         "/api/v1/sync/pull",
         "Bearer abc",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload.dump());
        // Counting before each call pins exactly one new request per case.
        const std::size_t before = cloud.received().size();
        ASSERT_TRUE(call(c.payload).has_value());
        const auto all = cloud.received();
        ASSERT_EQ(all.size(), before + 1);
        const auto& got = all.back();
        EXPECT_EQ(got.method, c.method);
        EXPECT_EQ(got.path, c.path);
        EXPECT_EQ(got.header("Accept"), "application/json");
        // send_api_request sets no User-Agent, yet every request is expected to carry this one.
        EXPECT_EQ(got.header("User-Agent"), "Stallwise-Windows/0.1.0");
        // An empty or blank token still yields a header, which the fake reports as "Bearer".
        EXPECT_EQ(got.has_header("Authorization"), c.authorization.has_value());
        if (c.authorization) {
            EXPECT_EQ(got.header("Authorization"), *c.authorization);
        }
        EXPECT_EQ(got.has_header("Content-Type"), c.body.has_value());
        if (c.body) {
            EXPECT_EQ(got.header("Content-Type"), "application/json");
            // The body case with nested objects shows keys sent in sorted order at every level,
            // with the non-ASCII text unescaped.
            EXPECT_EQ(got.body, *c.body);
        } else {
            EXPECT_EQ(got.body, "");
        }
    }
}

// A 2xx reply fails only when "success" is the boolean false; the string "false", arrays and null
// resolve unchanged. Any non-2xx status fails even with "success": true. A non-string message or
// code falls back to the defaults, and an empty message string is kept as "".
TEST_F(ApiRequest, AppliesTheStatusAndEnvelopeRule) {
    const struct {
        ScriptedReply reply;
        std::optional<Json> resolves;  // nullopt: fails as below
        const char* code;
        const char* message;
    } cases[] = {
        {{200, R"({"success":true,"data":{"id":7},"message":"ok"})"},
         Json::parse(R"({"success":true,"data":{"id":7},"message":"ok"})"),
         "",
         ""},
        {{201, R"({"data":[]})"}, Json::parse(R"({"data":[]})"), "", ""},
        {{200, "[1,2]"}, Json::parse("[1,2]"), "", ""},
        {{200, R"({"success":"false"})"}, Json::parse(R"({"success":"false"})"), "", ""},
        {{200, "null"}, Json(nullptr), "", ""},
        {{200, R"({"success":false})"}, std::nullopt, "cloud_error", "Stallwise Cloud rejected the request."},
        {{200, R"({"success":false,"errors":{"code":["stale_change","x"]},"message":"Try again."})"},
         std::nullopt,
         "stale_change",
         "Try again."},
        {{401, R"({"success":false,"message":"Session ended.","errors":{"code":["session_expired"]}})"},
         std::nullopt,
         "session_expired",
         "Session ended."},
        {{422, R"({"success":false,"message":5,"errors":{"code":[7]}})"},
         std::nullopt,
         "cloud_error",
         "Stallwise Cloud rejected the request."},
        {{422, R"({"message":"","errors":{"code":"not_an_array"}})"}, std::nullopt, "cloud_error", ""},
        {{500, R"({"success":true,"message":"Down for maintenance."})"},
         std::nullopt,
         "cloud_error",
         "Down for maintenance."},
        {{409, "[\"conflict\"]"}, std::nullopt, "cloud_error", "Stallwise Cloud rejected the request."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.body);
        cloud.reply(c.reply);
        auto result = call({{"method", "GET"}, {"path", "/sync/pull"}, {"token", "abc"}});
        if (c.resolves) {
            ASSERT_TRUE(result.has_value()) << result.error().to_json();
            EXPECT_EQ(*result, *c.resolves);
        } else {
            ASSERT_FALSE(result.has_value());
            // Code, message and status are compared together, so the reply's status must come
            // through on every refusal.
            EXPECT_EQ(result.error(), (CommandError{c.code, c.message, c.reply.status}));
        }
    }
}

// Empty, HTML, truncated, plain-text and 600-deep nested bodies all fail as
// invalid_cloud_response. Each keeps the reply's status and a message starting "error decoding
// response body: ".
TEST_F(ApiRequest, UnreadableRepliesFailWithTheirStatus) {
    const ScriptedReply cases[] = {
        {204, ""},
        {200, ""},
        {502, "<html><body>Bad gateway</body></html>", "text/html"},
        {200, "{\"success\":true", "application/json"},
        {413, "Payload too large", "text/plain"},
        {200, std::string(600, '[') + std::string(600, ']')},
    };
    for (const auto& reply : cases) {
        SCOPED_TRACE(reply.body.substr(0, 40));
        cloud.reply(reply);
        auto result = call({{"method", "POST"}, {"path", "/sync"}, {"token", "abc"}, {"body", Json::object()}});
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().code, "invalid_cloud_response");
        EXPECT_EQ(result.error().status, reply.status);
        EXPECT_EQ(result.error().message.rfind("error decoding response body: ", 0), 0u) << result.error().message;
    }
}

TEST_F(ApiRequest, UnreachableCloudIsANetworkError) {
    // Nothing listens on port 1 of loopback, so no reply exists and the error carries no status.
    t.api.base_url = "https://127.0.0.1:1/api/v1";
    auto result = call({{"method", "POST"}, {"path", "/login"}, {"body", Json::object()}});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().code, "network_error");
    EXPECT_EQ(result.error().status, std::nullopt);
    EXPECT_EQ(result.error().message, "Stallwise Cloud could not be reached. Check your internet connection.");
}

}  // namespace
}  // namespace stallwise
