/*
 * Exercises sign-in and session tokens end to end through TestCloud, then tests hash_password,
 * verify_password and bearer_token directly. The sign-in table pairs each email and password with
 * the expected status and refusal code. The token test checks that tokens are told apart, that
 * each sees only its own vendor's data, and that a device sign-out ends one token without touching
 * another.
 */
#include <gtest/gtest.h>

#include "auth.h"
#include "testing/test_cloud.h"

namespace devcloud::testing {
namespace {

TEST(Auth, SignInAnswersTokenAndVendorOrAHelpfulRefusal) {
    TestCloud cloud(false);
    struct Case {
        const char* email;
        const char* password;
        int status;
        const char* code;
    };
    // The wrong password, another user's password and an unknown address all expect the same code.
    const Case cases[] = {
        {kAdaEmail, kAdaPassword, 200, ""},
        {"  ADA@Example.TEST ", kAdaPassword, 200, ""},             // case and blanks do not matter
        {kAdaEmail, "correct horse ", 401, "invalid_credentials"},  // the password is exact
        {kAdaEmail, kBoPassword, 401, "invalid_credentials"},
        {"nobody@example.test", kAdaPassword, 401, "invalid_credentials"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.email) + " / " + c.password);
        const auto answer =
            cloud.post("/api/v1/login", {{"email", c.email}, {"password", c.password}, {"device_id", "windows-x"}});
        EXPECT_EQ(answer.status, c.status) << answer.text;
        if (c.status == 200) {
            const auto& data = answer.body["data"];
            // 64 characters is the length that random_hex(32) produces.
            EXPECT_EQ(data["token"].get<std::string>().size(), 64u);
            EXPECT_EQ(data["vendor"]["email"], kAdaEmail);
            EXPECT_EQ(data["vendor"]["business_name"], "Ada's Candles");
            EXPECT_TRUE(data["vendor"]["id"].is_number_integer());
        } else {
            EXPECT_EQ(refusal_code(answer), c.code);
            // Every refusal's message must mention "password", whichever credential was wrong.
            EXPECT_NE(answer.body["message"].get<std::string>().find("password"), std::string::npos);
        }
    }
}

TEST(Auth, TokensAreCheckedAndEndWithTheDeviceSignOut) {
    TestCloud cloud(false);
    const auto ada = cloud.login();
    const auto bo = cloud.login(kBoEmail, kBoPassword);
    EXPECT_NE(ada, bo);
    // A token with one extra character must not match its original.
    EXPECT_EQ(refusal_code(cloud.get("/api/v1/sync/pull", ada + "x")), "invalid_token");
    // Trailing blanks of a header value are not part of it, so a blank token
    // arrives as no token at all.
    EXPECT_EQ(refusal_code(cloud.send("GET", "/api/v1/sync/pull", "", "", "   ")), "missing_token");

    // Each token sees its own vendor's data only.
    ASSERT_EQ(cloud.post("/api/v1/sync", change({{"categories", {{{"local_id", "c1"}, {"name", "Wax"}}}}}), ada).status,
              200);
    // After ada syncs a category, bo's pull still returns no categories and bo's own vendor.
    EXPECT_EQ(cloud.get("/api/v1/sync/pull", bo).body["data"]["categories"], json::array());
    EXPECT_EQ(cloud.get("/api/v1/sync/pull", bo).body["data"]["vendor"]["email"], kBoEmail);

    const auto out = cloud.post("/api/v1/logout-device", {{"device_id", "windows-test-device"}}, ada);
    EXPECT_EQ(out.status, 200) << out.text;
    // After the sign-out, ada's token is refused while bo's still reads.
    EXPECT_EQ(refusal_code(cloud.get("/api/v1/sync/pull", ada)), "invalid_token");
    EXPECT_EQ(cloud.get("/api/v1/sync/pull", bo).status, 200);
}

TEST(Auth, PasswordHashesVerifyOnlyTheirOwnPassword) {
    // 1000 iterations instead of the default 210000 keeps each derivation short.
    const auto stored = hash_password("s3cret", 1000);
    EXPECT_EQ(stored.rfind("pbkdf2-sha256$1000$", 0), 0u);
    // A fresh random salt makes two hashes of the same password differ.
    EXPECT_NE(stored, hash_password("s3cret", 1000));  // per-user salt
    EXPECT_TRUE(verify_password("s3cret", stored));
    for (const char* bad : {"", "s3cre", "s3cret "}) EXPECT_FALSE(verify_password(bad, stored));
    // Broken cases: no separators, a non-numeric count, another scheme, a salt that is not hex,
    // and a hash cut to 31 bytes instead of 32.
    for (const std::string& broken :
         std::vector<std::string>{"", "plain", "pbkdf2-sha256$x$00$00", "md5$1$00$00", "pbkdf2-sha256$1000$zz$00",
                                  stored.substr(0, stored.size() - 2)}) {
        EXPECT_FALSE(verify_password("s3cret", broken)) << broken;
    }
}

TEST(Auth, BearerHeaderParsing) {
    EXPECT_EQ(bearer_token("Bearer abc"), "abc");
    EXPECT_EQ(bearer_token("Bearer    "), "   ");
    EXPECT_EQ(bearer_token("Bearer "), std::nullopt);
    // The "Bearer" prefix is matched case-sensitively.
    EXPECT_EQ(bearer_token("bearer abc"), std::nullopt);
    EXPECT_EQ(bearer_token("Basic abc"), std::nullopt);
    EXPECT_EQ(bearer_token(""), std::nullopt);
}

}  // namespace
}  // namespace devcloud::testing
