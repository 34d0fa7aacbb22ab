// Push and pull: what a client pushed comes back record for record, in the
// order the client keeps, with stock moved the way the client moved it.
#include <gtest/gtest.h>

#include <regex>

#include "testing/test_cloud.h"

namespace devcloud::testing {
namespace {

// Builds a product as the client sends it. Stock may be a number or null, and every other field is
// fixed, so records in a test differ only in id, name, tracking and stock.
json product(const char* id, const char* name, bool tracked, json stock) {
    return {{"local_id", id},
            {"name", name},
            {"category", "Wax"},
            {"price_cents", 1500},
            {"cost_cents", 400},
            {"active", true},
            {"sort_order", 0},
            {"track_stock", tracked},
            {"low_stock_at", 5},
            {"current_stock", stock},
            {"updated_at", "2026-01-02T03:04:05.678Z"}};
}
// A stock adjustment that moves the named product's stock by change_by; a negative value lowers
// it.
json adjustment(const char* id, const char* product_id, int change_by, const char* reason) {
    return {{"local_id", id},
            {"product_local_id", product_id},
            {"quantity_change", change_by},
            {"reason", reason},
            {"noted_at", "2026-01-02T03:04:05.678Z"}};
}
// A one-unit sale worth 100 cents. event_id is json so that a test can pass null for a sale made
// outside any event.
json sale(const char* id, json event_id) {
    return {{"local_id", id},
            {"event_local_id", event_id},
            {"sale_time", "2026-01-02T03:04:05.678Z"},
            {"payment_method", "cash"},
            {"customer_name", nullptr},
            {"customer_instagram", nullptr},
            {"customer_phone", nullptr},
            {"subtotal_cents", 100},
            {"discount_cents", 0},
            {"total_cents", 100},
            {"total_cost_cents", 10},
            {"profit_cents", 90}};
}
// A sale line whose totals scale with quantity: quantity 4 gives total_cents 400, cost_total_cents
// 40 and profit_cents 360. A null product_id makes a custom line that moves no stock.
json item(const char* id, const char* sale_id, json product_id, int quantity) {
    return {{"local_id", id},
            {"sale_local_id", sale_id},
            {"product_local_id", product_id},
            {"item_name", "Thing"},
            {"category", nullptr},
            {"quantity", quantity},
            {"price_cents", 100},
            {"cost_cents", 10},
            {"total_cents", 100 * quantity},
            {"cost_total_cents", 10 * quantity},
            {"profit_cents", 90 * quantity}};
}
// A delete of one record of the given entity type, in the form a sync_operations array holds.
json op(const char* entity, const char* id) {
    return {{"entity_type", entity},
            {"local_id", id},
            {"operation", "delete"},
            {"occurred_at", "2026-01-02T03:04:05.678Z"}};
}

// Each test gets its own TestCloud and a token from the default login. A test that switches vendor
// overwrites token, and push and pull then follow the new vendor.
class Sync : public ::testing::Test {
protected:
    // ASSERT in a void helper returns only from this helper. A failed push still lets the calling
    // test go on, so later expectations report the knock-on failures.
    void push(const json& keys) {
        const auto answer = cloud.post("/api/v1/sync", change(keys), token);
        ASSERT_EQ(answer.status, 200) << answer.text;
        ASSERT_EQ(answer.body["success"], true);
    }
    // Returns the data member of the reply, which holds the snapshot; a failed status is only an
    // EXPECT, so the test keeps running.
    json pull() {
        const auto answer = cloud.get("/api/v1/sync/pull", token);
        EXPECT_EQ(answer.status, 200) << answer.text;
        return answer.body["data"];
    }

    TestCloud cloud{false};
    // Members are initialised in declaration order, so cloud exists before login runs.
    std::string token = cloud.login();
};

TEST_F(Sync, PullGivesBackWhatTheClientHoldsAfterItsChanges) {
    const json event = {{"local_id", "E1"},
                        {"event_name", "Market"},
                        {"location", nullptr},
                        {"status", "active"},
                        {"starts_at", "2026-01-02T03:00:00.000Z"},
                        {"total_revenue_cents", 0},
                        {"total_discount_cents", 0},
                        {"transactions_count", 0},
                        {"items_sold_count", 0}};
    const json expense = {{"local_id", "X1"},
                          {"event_local_id", "E1"},
                          {"name", "Table"},
                          {"category", "Fees"},
                          {"amount_cents", 2000},
                          {"note", nullptr},
                          {"occurred_at", "2026-01-02T07:00:00.000Z"},
                          {"updated_at", "2026-01-02T07:00:00.000Z"}};
    const json branding = {
        {"business_name", "Ada's Candles"},    {"tagline", ""},          {"primary_color", "#5B5CFF"},
        {"accent_color", "#13B8FF"},           {"instagram_handle", ""}, {"website_url", ""},
        {"receipt_footer_message", "Thanks!"}, {"logo_removed", false},  {"logo_url", nullptr}};
    json p1 = product("P1", "Candle", true, 12);
    p1["from_the_cloud"] = {{"kept", true}};  // keys the client does not know pass through
    const json category = {{"local_id", "C1"},
                           {"name", "Wax"},
                           {"active", true},
                           {"sort_order", 0},
                           {"colour_hint", {{"kept", "as sent"}}}};
    json p1_edited = product("P1", "Big candle", true, 0);

    // Each element is one push, in this order. The stock expectations chain across pushes: P1 goes
    // 12, 10, 3, 0, and P2 ends at -3.
    const std::vector<json> changes = {
        // new tracked product with opening stock: the product already holds it
        {{"products", {p1}},
         {"categories", {category}},
         {"stock_adjustments", {adjustment("A1", "P1", 12, "Opening stock")}}},
        {{"products", {product("P2", "Card", false, nullptr)}}},
        {{"stock_adjustments", {adjustment("A2", "P1", -2, "Manual adjustment")}}},  // 12 -> 10
        {{"events", {event}}},
        // two lines of one product count together (10 - 7 = 3); custom and untracked lines move nothing
        {{"sales", {sale("S1", "E1")}},
         {"sale_items",
          {item("I1", "S1", "P1", 3), item("I2", "S1", "P1", 4), item("I3", "S1", nullptr, 1),
           item("I4", "S1", "P2", 1)}}},
        {{"sales", {sale("S2", nullptr)}}, {"sale_items", {item("I5", "S2", "P1", 5)}}},  // 3 - 5 stops at 0
        {{"event_expenses", {expense}}},
        {{"branding", branding}},
        {{"products", {p1_edited}}},                                                 // an edit keeps its place
        {{"stock_adjustments", {adjustment("A3", "P2", -3, "Manual adjustment")}}},  // untracked: null -> -3
    };

    // P2 is untracked and starts at null. Sale line I4 moves nothing, so only adjustment A3 moves
    // it, from null to -3.
    json p2 = product("P2", "Card", false, -3);
    // Sales and sale items come back newest first (S2 before S1, I5 before I1). Products,
    // categories and adjustments keep the order in which they were first sent, and P1 keeps first
    // place after its edit.
    const json expected = {
        {"events", {event}},
        {"products", {p1_edited, p2}},
        {"categories", {category}},
        {"stock_adjustments",
         {adjustment("A1", "P1", 12, "Opening stock"), adjustment("A2", "P1", -2, "Manual adjustment"),
          adjustment("A3", "P2", -3, "Manual adjustment")}},
        {"sales", {sale("S2", nullptr), sale("S1", "E1")}},
        {"sale_items",
         {item("I5", "S2", "P1", 5), item("I1", "S1", "P1", 3), item("I2", "S1", "P1", 4), item("I3", "S1", nullptr, 1),
          item("I4", "S1", "P2", 1)}},
        {"event_expenses", {expense}},
        {"branding", branding},
    };

    // Once as sent, then for another vendor with every change sent twice in a
    // row (a reply lost after the change was applied): the result is the same.
    for (int times : {1, 2}) {
        SCOPED_TRACE(times);
        // The second round uses another vendor. Ada's branding, saved in round one, must not show
        // in Bo's first pull, which proves the two vendors' data is kept apart.
        if (times == 2) token = cloud.login(kBoEmail, kBoPassword);
        EXPECT_FALSE(pull().contains("branding"));  // none until one is saved
        for (const auto& c : changes) {
            // Sending each change twice in a row must end at the same values as sending it once;
            // the stock arithmetic above holds for both rounds.
            for (int i = 0; i < times; ++i) push(c);
        }
        auto pulled = pull();
        // Only the keys in expected are compared here; vendor and server_time are checked on their
        // own below.
        for (const auto& [key, value] : expected.items()) EXPECT_EQ(pulled[key], value) << key;
        EXPECT_EQ(pulled["vendor"]["email"], times == 1 ? kAdaEmail : kBoEmail);
        // server_time must be UTC with exactly three fractional digits, such as
        // 2026-01-02T03:04:05.678Z.
        EXPECT_TRUE(std::regex_match(pulled["server_time"].get<std::string>(),
                                     std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
        // The key that came with the first version of P1 went with the rebuilt record.
        EXPECT_FALSE(pulled["products"][0].contains("from_the_cloud"));
    }
}

TEST_F(Sync, DeletesAreIdempotentAndStayDeleted) {
    push({{"products", {product("P1", "Candle", true, 10)}}});
    const json sale_change = {{"sales", {sale("S1", nullptr)}}, {"sale_items", {item("I1", "S1", "P1", 4)}}};
    push(sale_change);
    // Selling 4 from 10 leaves 6. This confirms the sale moved stock before it is voided.
    ASSERT_EQ(pull()["products"][0]["current_stock"], 6);

    // The item is deleted before its sale within a single push.
    const json void_sale = {{"sync_operations", {op("sale_item", "I1"), op("sale", "S1")}}};
    push(void_sale);
    push(void_sale);                                             // twice is the same as once
    push({{"sync_operations", {op("category", "never-was")}}});  // unknown records delete fine
    // A late resend of the voided sale does not bring it, or its stock movement, back.
    push(sale_change);

    const auto pulled = pull();
    // Empty arrays, not missing keys: a pull lists every record kind even when it holds nothing.
    EXPECT_EQ(pulled["sales"], json::array());
    EXPECT_EQ(pulled["sale_items"], json::array());
    EXPECT_EQ(pulled["products"][0]["current_stock"], 6);  // voiding puts no stock back
}

TEST_F(Sync, AProductSaveResentLateKeepsTheStockMovedSince) {
    const json first_save = {{"products", {product("P1", "Candle", true, 10)}}};
    push(first_save);
    push({{"sales", {sale("S1", nullptr)}}, {"sale_items", {item("I1", "S1", "P1", 4)}}});
    push({{"stock_adjustments", {adjustment("A1", "P1", -1, "Counted")}}});
    push(first_save);  // the same save again, after its reply was lost
    // 10 - 4 - 1 = 5. The resent save, still holding 10, does not overwrite the stock that was
    // moved after it.
    ASSERT_EQ(pull()["products"][0]["current_stock"], 5);

    json next_save = product("P1", "Candle", true, 9);  // a new save sets the stock it holds
    // Apart from its stock, this save differs from the first only in updated_at. Its 9 replaces
    // the 5 the stock had reached.
    next_save["updated_at"] = "2026-01-03T00:00:00.000Z";
    push({{"products", {next_save}}});
    EXPECT_EQ(pull()["products"][0]["current_stock"], 9);
}

TEST_F(Sync, StockRulesForAdjustments) {
    struct Case {
        const char* name;
        bool tracked;
        json stock;
        int change_by;
        json expected;
    };
    const Case cases[] = {
        {"tracked down to zero", true, 3, -3, 0},
        {"tracked never below zero", true, 3, -5, 0},
        {"tracked from null", true, nullptr, 4, 4},
        {"untracked may go negative", false, nullptr, -3, -3},
        {"adjustment for an unknown product moves nothing", true, 3, 0, 3},
    };
    // n numbers each case's product as P1, P2 and so on. Products come back in push order, so the
    // product of case n sits at index n - 1.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pid = "P" + std::to_string(++n);
        auto p = product(pid.c_str(), "Thing", c.tracked, c.stock);
        push({{"products", {p}}});
        // A change_by of 0 marks the unknown-product case. The adjustment of 9 goes to "missing",
        // so P5 must keep its stock of 3.
        const auto target = c.change_by == 0 ? std::string("missing") : pid;
        push({{"stock_adjustments",
               {adjustment(("A" + pid).c_str(), target.c_str(), c.change_by == 0 ? 9 : c.change_by, "Counted")}}});
        const auto products = pull()["products"];
        EXPECT_EQ(products[n - 1]["current_stock"], c.expected);
    }
}

TEST_F(Sync, RestoreRoutesDescribeAndReturnTheSnapshot) {
    auto manifest = cloud.get("/api/v1/restore/manifest", token).body["data"];
    EXPECT_EQ(manifest["counts"]["products"], 0);
    EXPECT_EQ(manifest["has_branding"], false);

    push({{"products", {product("P1", "Candle", true, 1)}},
          {"categories", {{{"local_id", "C1"}, {"name", "Wax"}}, {{"local_id", "C2"}, {"name", "Soy"}}}}});
    manifest = cloud.get("/api/v1/restore/manifest", token).body["data"];
    EXPECT_EQ(manifest["counts"]["products"], 1);
    EXPECT_EQ(manifest["counts"]["categories"], 2);
    EXPECT_EQ(manifest["counts"]["sales"], 0);
    EXPECT_EQ(manifest["vendor"]["email"], kAdaEmail);
    EXPECT_EQ(manifest["has_logo"], false);

    auto restored = cloud.get("/api/v1/restore/data", token).body["data"];
    auto pulled = pull();
    // The two calls are made at different times, so server_time is removed before the rest is
    // compared exactly.
    restored.erase("server_time");
    pulled.erase("server_time");
    EXPECT_EQ(restored, pulled);
}

TEST_F(Sync, DevicesAreRecordedFromSignInAndPushesButNotStoredAsData) {
    push({{"categories", {{{"local_id", "C1"}, {"name", "Wax"}}}}});
    const auto pulled = pull();
    // device_id and device_timezone travel in each push body but are kept as device data, never as
    // snapshot members.
    EXPECT_FALSE(pulled.contains("device_id"));
    EXPECT_FALSE(pulled.contains("device_timezone"));

    auto devices = cloud.get("/api/v1/restore/manifest", token).body["data"]["devices"];
    // Exactly one entry: the sign-in and the push name the same device_id, so they share one
    // record.
    ASSERT_EQ(devices.size(), 1u) << devices;
    EXPECT_EQ(devices[0]["device_id"], "windows-test-device");
    EXPECT_EQ(devices[0]["device_name"], "Stallwise Windows Desktop");
    EXPECT_EQ(devices[0]["platform"], "desktop");
    EXPECT_EQ(devices[0]["app_version"], "0.1.0");
    EXPECT_EQ(devices[0]["device_timezone"], "Asia/Karachi");
    // Set because the push marked the device as synced.
    EXPECT_TRUE(devices[0]["last_synced_at"].is_string());
    EXPECT_EQ(devices[0]["signed_out_at"], nullptr);

    const auto other = cloud.login();  // a second session to read with after sign-out
    ASSERT_EQ(cloud.post("/api/v1/logout-device", {{"device_id", "windows-test-device"}}, token).status, 200);
    devices = cloud.get("/api/v1/restore/manifest", other).body["data"]["devices"];
    // The sign-out names the device by id. The record stays listed and now has a signed_out_at
    // time.
    EXPECT_TRUE(devices[0]["signed_out_at"].is_string());
}

}  // namespace
}  // namespace devcloud::testing
