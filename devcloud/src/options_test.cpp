/*
 * Tests command-line parsing, the bracket-nesting check, and seeding accounts from a file into a
 * test cloud's store.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "body.h"
#include "options.h"
#include "seed.h"
#include "testing/test_cloud.h"

namespace devcloud::testing {
namespace {

// Splits on whitespace, so an empty line gives no arguments at all.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

TEST(Options, CommandLine) {
    const auto good = parse_options(
        split("--db a.db --listen 127.0.0.1:8443 --cert c.pem --key k.pem --seed s.json --test-controls"));
    ASSERT_TRUE(good) << good.error();
    EXPECT_EQ(good->host, "127.0.0.1");
    EXPECT_EQ(good->port, 8443);
    EXPECT_EQ(good->seed, "s.json");
    EXPECT_TRUE(good->test_controls);
    EXPECT_EQ(good->public_url, "https://127.0.0.1:8443");

    // Each bad line lacks a required option, has a bad or absent port, adds an unknown flag,
    // leaves an option without a value, or names a non-loopback host.
    for (const char* bad :
         {"", "--listen 127.0.0.1:8443 --cert c --key k", "--db a --listen 127.0.0.1 --cert c --key k",
          "--db a --listen 127.0.0.1:0 --cert c --key k", "--db a --listen 127.0.0.1:99999 --cert c --key k",
          "--db a --listen 127.0.0.1:80x --cert c --key k", "--db a --listen 127.0.0.1:1 --cert c",
          "--db a --listen 127.0.0.1:1 --cert c --key k --verbose", "--db",
          "--db a --listen 0.0.0.0:8443 --cert c --key k", "--db a --listen 192.168.1.2:8443 --cert c --key k"}) {
        EXPECT_FALSE(parse_options(split(bad))) << bad;
    }
}

TEST(Options, NestingDepth) {
    // Depth counts every open bracket, and this body reaches exactly 4, so a limit of 4 passes.
    EXPECT_TRUE(nesting_within(R"({"a":[{"b":[]}]})", 4));
    EXPECT_FALSE(nesting_within(R"({"a":[{"b":[1]}]})", 3));
    EXPECT_TRUE(nesting_within(R"({"a":"[[[[[[[[["})", 1));  // brackets inside text do not count
    // The escaped quote keeps the string open, so the brackets after it are still text.
    EXPECT_TRUE(nesting_within(R"({"a":"\"[[[["})", 1));
}

TEST(Seed, CreatesMissingAccountsOnceAndRefusesBrokenFiles) {
    TestCloud cloud(false);
    const auto path = (cloud.dir() / "seed.json").string();
    std::ofstream(path) << R"({"vendors":[{"email":"new@example.test","password":"pw","business_name":"New",)"
                           R"("contact_name":"N"},{"email":"ADA@example.test","password":"other","business_name":"X",)"
                           R"("contact_name":"Y"}]})";
    // 1000 is passed as the password iteration count.
    const auto created = apply_seed_file(cloud.store(), path, 1000);
    ASSERT_TRUE(created) << created.error();
    EXPECT_EQ(*created, 1);  // Ada exists already and keeps her password
    // A second run creates nothing, so seeding the same store twice is harmless.
    EXPECT_EQ(*apply_seed_file(cloud.store(), path, 1000), 0);
    cloud.login("new@example.test", "pw");
    cloud.login(kAdaEmail, kAdaPassword);

    for (const char* broken :
         {"[]", R"({"vendors":[{"email":"a"}]})", R"({"vendors":[{"email":"a","password":1}]})", "{"}) {
        std::ofstream(path) << broken;
        EXPECT_FALSE(apply_seed_file(cloud.store(), path, 1000)) << broken;
    }
    // A seed file that does not exist is refused too.
    EXPECT_FALSE(apply_seed_file(cloud.store(), (cloud.dir() / "absent.json").string(), 1000));
}

}  // namespace
}  // namespace devcloud::testing
