/*
 * Checks js_number_text against JavaScript's number text on both sides of each formatting branch.
 * It also checks that to_json_text writes compact, key-sorted text that keeps integers, and the
 * JSON text of command errors.
 */
#include "core/json_text.h"

#include <gtest/gtest.h>

#include "core/command_error.h"

namespace stallwise {
namespace {

TEST(JsNumberText, MatchesJavaScriptToString) {
    // The pairs straddle each limit: 1e20 against 1e21 for plain integers, 0.000001 against 1e-7
    // for leading zeros. They also cover -0, rounding noise, the smallest subnormal and the
    // largest double.
    const std::pair<double, const char*> cases[] = {
        {1.0, "1"},
        {-0.0, "0"},
        {0.5, "0.5"},
        {1e21, "1e+21"},
        {1e20, "100000000000000000000"},
        {1e23, "1e+23"},
        {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {0.000001, "0.000001"},
        {123.456, "123.456"},
        {-2.5, "-2.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(js_number_text(value), text) << text;
}

TEST(JsonText, CompactSortedWithIntegersKept) {
    const Json sane = Json::parse(R"({"b":[1,2.0,-3,18446744073709551615],"a":{"z":null,"y":true},"c":"é\"\n\u0001"})");
    EXPECT_EQ(to_json_text(sane),
              "{\"a\":{\"y\":true,\"z\":null},\"b\":[1,2,-3,18446744073709551615],\"c\":\"é\\\"\\n\\u0001\"}");
}

TEST(CommandErrorText, EscapesAndKeepsKeyOrder) {
    // The members come out as code, message, status, and an absent status is written as null.
    EXPECT_EQ(command_error("A valid session is required.", error_code::invalid_session).to_json(),
              R"({"code":"invalid_session","message":"A valid session is required.","status":null})");
    EXPECT_EQ(command_error_from_string("say \"hi\"\nnow", error_code::network_error, 502).to_json(),
              R"({"code":"network_error","message":"say \"hi\"\nnow","status":502})");
}

}  // namespace
}  // namespace stallwise
