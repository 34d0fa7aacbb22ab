/*
 * Checks the exact refusal texts and the absent-versus-null rules of the argument getters, as well
 * as the full 0..255 byte range and values just outside it.
 */
#include "ipc/args.h"

#include <gtest/gtest.h>

namespace stallwise::ipc {
namespace {

TEST(Args, TextRequiredAndTyped) {
    const Json payload = Json::parse(R"({"token":"abc","vendorId":5,"empty":""})");
    EXPECT_EQ(arg_text(payload, "token", "credential_set").value(), "abc");
    // An empty string is valid text, not a missing value.
    EXPECT_EQ(arg_text(payload, "empty", "credential_set").value(), "");
    EXPECT_EQ(arg_text(payload, "vendorId", "credential_set").error(),
              "invalid args `vendorId` for command `credential_set`: invalid type: integer `5`, expected a string");
    EXPECT_EQ(arg_text(Json::object(), "token", "credential_set").error(),
              "invalid args `token` for command `credential_set`: command credential_set missing required key token");
    // A null required argument is a type error, not a missing key.
    EXPECT_EQ(arg_text(Json::parse(R"({"token":null})"), "token", "credential_set").error(),
              "invalid args `token` for command `credential_set`: invalid type: null, expected a string");
}

TEST(Args, OptionalTreatsAbsentAndNullAlike) {
    EXPECT_FALSE(arg_optional_text(Json::object(), "token", "api_request").value().has_value());
    EXPECT_FALSE(arg_optional_text(Json::parse(R"({"token":null})"), "token", "api_request").value().has_value());
    // Whitespace-only text is returned unchanged.
    EXPECT_EQ(*arg_optional_text(Json::parse(R"({"token":"  "})"), "token", "api_request").value(), "  ");
    EXPECT_FALSE(arg_optional_text(Json::parse(R"({"token":true})"), "token", "api_request").has_value());
    EXPECT_FALSE(arg_optional_value(Json::parse(R"({"body":null})"), "body", "api_request").value().has_value());
    EXPECT_EQ(*arg_optional_value(Json::parse(R"({"body":[1]})"), "body", "api_request").value(), Json::parse("[1]"));
}

TEST(Args, AnyValueAcceptsNullButNotAbsence) {
    EXPECT_TRUE(arg_value(Json::parse(R"({"cache":null})"), "cache", "cache_write").value().is_null());
    EXPECT_FALSE(arg_value(Json::object(), "cache", "cache_write").has_value());
}

TEST(Args, BytesAcceptOnlyZeroTo255) {
    Json all = Json::array();
    // Values pushed from int are stored as signed JSON integers, so this runs through the signed
    // branch of arg_bytes.
    for (int i = 0; i < 256; ++i) all.push_back(i);
    auto bytes = arg_bytes(Json{{"contents", all}}, "contents", "export_binary_file");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), 256u);
    EXPECT_EQ(bytes->back(), 255);

    // 256 and -1 are out-of-range integers, the next three are the wrong type, and the last two
    // are not arrays at all.
    const char* bad[] = {"[256]", "[-1]", "[1.5]", "[\"1\"]", "[null]", "\"abc\"", "{}"};
    for (const char* text : bad) {
        EXPECT_FALSE(arg_bytes(Json{{"contents", Json::parse(text)}}, "contents", "export_binary_file").has_value())
            << text;
    }
    EXPECT_EQ(arg_bytes(Json{{"contents", Json::parse("[256]")}}, "contents", "export_binary_file").error(),
              "invalid args `contents` for command `export_binary_file`: invalid value: integer `256`, expected u8");
}

}  // namespace
}  // namespace stallwise::ipc
