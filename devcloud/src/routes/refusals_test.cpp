// Every way a request can be wrong gets a refusal envelope with a fitting
// status and code, never a crash or a 500.
#include <gtest/gtest.h>

#include "testing/test_cloud.h"

namespace devcloud::testing {
namespace {

// One request to send and the reply it must get; with_token decides whether the logged-in token
// goes along.
struct Case {
    const char* name;
    const char* method;
    const char* path;
    std::string body;
    const char* content_type;
    bool with_token;
    int status;
    const char* code;
};

TEST(Refusals, BadRequestsGetAnEnvelopeWithAFittingStatus) {
    TestCloud cloud(false);
    const auto token = cloud.login();
    // Forty opening brackets and nothing else, which must come back as 400 invalid_json.
    const std::string deep(40, '[');
    // The control case expects 404, not 403: in this cloud the control route is absent, not merely
    // refusing. An unknown path and a trailing slash both get not_found.
    const std::vector<Case> cases = {
        {"unknown route", "GET", "/api/v1/nothing", "", "", true, 404, "not_found"},
        {"outside the API root", "GET", "/", "", "", false, 404, "not_found"},
        {"trailing slash", "GET", "/api/v1/sync/pull/", "", "", true, 404, "not_found"},
        {"control route without the switch", "POST", "/__control/reset", "{}", "application/json", false, 404,
         "not_found"},
        {"GET on /sync", "GET", "/api/v1/sync", "", "", true, 405, "method_not_allowed"},
        {"POST on /sync/pull", "POST", "/api/v1/sync/pull", "{}", "application/json", true, 405, "method_not_allowed"},
        {"DELETE on /login", "DELETE", "/api/v1/login", "", "", false, 405, "method_not_allowed"},
        {"pull without token", "GET", "/api/v1/sync/pull", "", "", false, 401, "missing_token"},
        {"push without token", "POST", "/api/v1/sync", R"({"device_id":"d"})", "application/json", false, 401,
         "missing_token"},
        {"restore without token", "GET", "/api/v1/restore/data", "", "", false, 401, "missing_token"},
        {"malformed JSON", "POST", "/api/v1/login", "{\"email\":", "application/json", false, 400, "invalid_json"},
        {"invalid UTF-8", "POST", "/api/v1/login", "{\"email\":\"\xff\"}", "application/json", false, 400,
         "invalid_json"},
        {"nested too deeply", "POST", "/api/v1/sync", deep, "application/json", true, 400, "invalid_json"},
        {"empty login body", "POST", "/api/v1/login", "", "", false, 400, "invalid_json"},
        {"form instead of JSON", "POST", "/api/v1/login", "email=a", "application/x-www-form-urlencoded", false, 415,
         "unsupported_media_type"},
        {"array body", "POST", "/api/v1/sync", "[]", "application/json", true, 422, "validation_failed"},
        {"email as number", "POST", "/api/v1/login", R"({"email":5,"password":"x"})", "application/json", false, 422,
         "validation_failed"},
        {"password missing", "POST", "/api/v1/login", R"({"email":"a@b"})", "application/json", false, 422,
         "validation_failed"},
        {"logout with numeric device", "POST", "/api/v1/logout-device", R"({"device_id":7})", "application/json", true,
         422, "validation_failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty token string is sent when with_token is false.
        const auto answer = cloud.send(c.method, c.path, c.body, c.content_type, c.with_token ? token : "");
        EXPECT_EQ(answer.status, c.status) << answer.text;
        EXPECT_EQ(refusal_code(answer), c.code) << answer.text;
        // Every refusal, of every kind, must still be a JSON body.
        EXPECT_EQ(answer.content_type, "application/json");
    }
    // The server is still serving after all of that.
    EXPECT_EQ(cloud.get("/api/v1/sync/pull", token).status, 200);
}

// /api/v1/login is POST only, so a GET must get 405 with an Allow header naming POST.
TEST(Refusals, WrongMethodNamesTheAllowedOne) {
    TestCloud cloud(false);
    // The test server speaks TLS, and this client skips certificate checks to talk to it directly.
    auto c = httplib::SSLClient("127.0.0.1", cloud.port());
    c.enable_server_certificate_verification(false);
    const auto result = c.Get("/api/v1/login");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 405);
    EXPECT_EQ(result->get_header_value("Allow"), "POST");
}

TEST(Refusals, ChangesWithWrongShapesAreRefusedAndStoreNothing) {
    TestCloud cloud(false);
    const auto token = cloud.login();
    // A valid product. It is sent on its own in the first case, so only its wrapper is at fault,
    // and beside a bad category in the last case.
    const json product = {{"local_id", "p1"}, {"name", "Candle"}, {"track_stock", true}, {"current_stock", 3}};
    // Every case but the first is built with change(); the first sends the product array bare.
    const std::vector<std::pair<const char*, json>> cases = {
        {"no device id", {{"products", json::array({product})}}},
        {"unknown key", change({{"widgets", json::array()}})},
        {"array as object", change({{"products", {{"local_id", "p1"}}}})},
        {"record without local_id", change({{"products", {{{"name", "x"}}}}})},
        {"empty local_id", change({{"products", {{{"local_id", ""}}}}})},
        {"price as text", change({{"products", {{{"local_id", "p1"}, {"price_cents", "250"}}}}})},
        {"price with a fraction", change({{"products", {{{"local_id", "p1"}, {"price_cents", 2.5}}}}})},
        {"stock beyond safe integers", change({{"products", {{{"local_id", "p1"}, {"current_stock", 1e300}}}}})},
        {"flag as number", change({{"products", {{{"local_id", "p1"}, {"active", 1}}}}})},
        {"adjustment without quantity",
         change({{"stock_adjustments", {{{"local_id", "a1"}, {"product_local_id", "p1"}}}}})},
        {"sale item without quantity", change({{"sale_items", {{{"local_id", "i1"}, {"sale_local_id", "s1"}}}}})},
        {"branding colour as number", change({{"branding", {{"primary_color", 5}}}})},
        {"delete of a product",
         change({{"sync_operations", {{{"entity_type", "product"}, {"local_id", "p1"}, {"operation", "delete"}}}}})},
        {"operation other than delete",
         change({{"sync_operations", {{{"entity_type", "sale"}, {"local_id", "s1"}, {"operation", "update"}}}}})},
        // One good record beside a bad one: nothing of the change is kept.
        {"good and bad together",
         change({{"products", json::array({product})}, {"categories", {{{"local_id", "c1"}, {"name", 3}}}}})},
    };
    for (const auto& [name, body] : cases) {
        SCOPED_TRACE(name);
        const auto answer = cloud.post("/api/v1/sync", body, token);
        EXPECT_EQ(answer.status, 422) << answer.text;
        // Only a non-empty code is required; each case may fail with its own code.
        EXPECT_NE(refusal_code(answer), "") << answer.text;
    }
    // After every refused change, products and categories are still empty, so even the good
    // product of the mixed case was not kept.
    const auto pulled = cloud.get("/api/v1/sync/pull", token);
    EXPECT_EQ(pulled.body["data"]["products"], json::array());
    EXPECT_EQ(pulled.body["data"]["categories"], json::array());
}

TEST(Refusals, OversizedBodyIsRefusedWith413) {
    TestCloud cloud(false);
    const auto token = cloud.login();
    // A body just over 9 MiB: 9,437,184 'x' characters inside a small JSON wrapper.
    const std::string huge = R"({"device_id":"d","pad":")" + std::string(9 * 1024 * 1024, 'x') + "\"}";
    const auto answer = cloud.send("POST", "/api/v1/sync", huge, "application/json", token);
    EXPECT_EQ(answer.status, 413);
    EXPECT_EQ(refusal_code(answer), "payload_too_large");
}

TEST(Refusals, SuccessEnvelopeHasEveryMember) {
    TestCloud cloud(false);
    const auto token = cloud.login();
    // An empty change is accepted, and on success errors is {"code": []}.
    const auto answer = cloud.post("/api/v1/sync", change({}), token);
    ASSERT_EQ(answer.status, 200) << answer.text;
    EXPECT_EQ(answer.body["success"], true);
    EXPECT_TRUE(answer.body["message"].is_string());
    EXPECT_TRUE(answer.body.contains("data"));
    EXPECT_EQ(answer.body["errors"], (json{{"code", json::array()}}));
}

}  // namespace
}  // namespace devcloud::testing
