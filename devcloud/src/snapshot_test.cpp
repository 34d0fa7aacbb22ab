// A pull's reply is joined from the stored record texts rather than parsed
// and written out again; it must stay byte for byte what writing the parsed
// snapshot out gives, whatever the records hold.
#include <gtest/gtest.h>

#include "snapshot.h"
#include "testing/test_cloud.h"

namespace devcloud::testing {
namespace {

// Records as a client could send them, written by hand so the input forms
// are exactly these: escapes, raw and escaped non-ASCII, numbers at and past
// the integer limits, float forms, nesting, and keys in no particular order.
constexpr char kTrickyChange[] = R"({"device_id":"snapshot-test",
"categories":[
  {"zeta":1,"local_id":"C1","name":"Gr\u00fc\u00dfe \ud83d\udd6f\ufe0f \"quoted\" back\\slash \/ \b\f\n\r\t \u0001\u001f\u007f",
   "raw":"Grüße 🕯️ 東京","alpha":{"z":[3,2,1],"a":{"y":null,"b":[{},[],""]}},"":"empty key","\u00e9key":true},
  {"local_id":"C2","name":"Wax","sort_order":-9007199254740991,"active":false}],
"products":[
  {"local_id":"P1","price_cents":9007199254740991,"big":18446744073709551615,"past":18446744073709551616,
   "low":-9223372036854775808,"lower":-9223372036854775809,"huge":123456789012345678901234567890,
   "floats":[0.1,1.5e-7,1E5,-0.0,-0,1.0,2.50,1e21,1.7976931348623157e308,5e-324,3.141592653589793,100e-2],
   "nested":{"b":{"d":{"f":[1,{"h":"deep"}]},"c":false},"a":0}}],
"events":[{"local_id":"E1","event_name":"Market \u2028 line","status":"active"}],
"sales":[{"local_id":"S1","customer_name":null,"total_cents":0}],
"sale_items":[{"local_id":"I1","sale_local_id":"S1","quantity":2,"product_local_id":"P1","note":"\u0000nul"}],
"stock_adjustments":[{"local_id":"A1","product_local_id":"P1","quantity_change":-1,"extra":[1.25,"x"]}],
"event_expenses":[{"local_id":"X1","event_local_id":"E1","name":"Tisch & Stühle","amount_cents":1}],
"branding":{"business_name":"Ada \"&\" Co 🕯️","tagline":"\u00e9t\u00e9","logo_url":null,"logo_removed":false,
  "from_elsewhere":{"b":1.5,"a":[true]}}})";

// A second change, so arrays kept newest first and oldest first both span
// more than one batch, and an edit of an existing record keeps its place.
constexpr char kSecondChange[] = R"({"device_id":"snapshot-test",
"categories":[{"local_id":"C3","name":"\ud83d\ude00"},{"local_id":"C1","name":"edited","w":2.0}],
"sales":[{"local_id":"S2","total_cents":5},{"local_id":"S3","total_cents":6}],
"sale_items":[{"local_id":"I2","sale_local_id":"S2","quantity":1}]})";

std::string tree_text(TestCloud& cloud, const std::string& email, const std::string& server_time,
                      const std::string& message) {
    return cloud.store().transaction([&] {
        const auto vendor = cloud.store().vendor_by_email(email);
        return to_text(ok(build_snapshot(cloud.store(), *vendor, server_time), message).body);
    });
}

TEST(SnapshotText, RepliesAreWhatTheParsedSnapshotWritesOut) {
    TestCloud cloud(false);
    const auto ada = cloud.login();
    const auto bo = cloud.login(kBoEmail, kBoPassword);
    for (const char* body : {kTrickyChange, kSecondChange}) {
        const auto pushed = cloud.send("POST", "/api/v1/sync", body, "application/json", ada);
        ASSERT_EQ(pushed.status, 200) << pushed.text;
    }

    struct Case {
        const char* what;
        const std::string& token;
        const char* email;
        const char* route;
        const char* message;
    };
    const Case cases[] = {
        {"records and branding", ada, kAdaEmail, "/api/v1/sync/pull", "Cloud data ready."},
        {"records and branding, restore", ada, kAdaEmail, "/api/v1/restore/data", "Restore data ready."},
        {"nothing stored yet", bo, kBoEmail, "/api/v1/sync/pull", "Cloud data ready."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto answer = cloud.get(c.route, c.token);
        ASSERT_EQ(answer.status, 200) << answer.text;
        const auto server_time = answer.body["data"]["server_time"].get<std::string>();
        EXPECT_EQ(answer.text, tree_text(cloud, c.email, server_time, c.message));
    }

    // The fixture reached the store as meant: the comparison above is not
    // between two empty snapshots.
    const auto data = cloud.get("/api/v1/sync/pull", ada).body["data"];
    EXPECT_EQ(data["categories"].size(), 3u);
    EXPECT_EQ(data["sales"][0]["local_id"], "S2");
    EXPECT_EQ(data["products"][0]["big"], 18446744073709551615ULL);
    EXPECT_EQ(data["branding"]["from_elsewhere"]["b"], 1.5);
}

}  // namespace
}  // namespace devcloud::testing
