#include "shell/bridge_message.h"

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

namespace stallwise::shell {
namespace {

using namespace std::literals;

// A call posted split, `value` beside `message` as the bridge posts a cache
// document, with the argument read into `args` as the call's route reads it.
tl::expected<BridgeCall, std::string> split_call_settled(std::string_view message, std::string value) {
    auto owner = std::make_shared<const std::string>(std::move(value));
    auto call = parse_bridge_message(message, ipc::RawArgument{"cache", *owner, owner});
    if (!call) return call;
    if (auto settled = ipc::settle_raw_argument(call->args, *call->raw); !settled) {
        return tl::unexpected(std::move(settled.error()));
    }
    return call;
}

TEST(BridgeMessage, AcceptsCallsAndDefaultsArgs) {
    auto call = parse_bridge_message(R"({"cmd":"cache_write","args":{"cache":{"b":1,"a":[null]}}})");
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->cmd, "cache_write");
    EXPECT_EQ(to_json_text(call->args), R"({"cache":{"a":[null],"b":1}})");

    auto bare = parse_bridge_message(R"({"cmd":"nope"})");
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(bare->args, Json::object());
}

// Refused with the text the page is shown, a split message's argument once
// read too. Every posted byte counts: the parser alone would end a text at
// a NUL byte and skip a leading byte order mark, reading less than was
// posted.
TEST(BridgeMessage, RejectsMalformedMessagesWithText) {
    const std::string_view not_json = "invalid IPC message: not JSON text";
    const std::string_view split_call = R"({"cmd":"cache_write","args":{}})";
    const struct {
        std::string_view message;
        std::optional<std::string_view> cache;  // posted beside the message
        std::string_view refusal;
    } cases[] = {
        {"", std::nullopt, not_json},
        {"{\"cmd\":", std::nullopt, not_json},
        {"{\"cmd\":\"a\"} trailing", std::nullopt, not_json},
        {"{\"cmd\":\"a\"}\0trailing"sv, std::nullopt, not_json},
        {"\xEF\xBB\xBF{\"cmd\":\"a\"}", std::nullopt, not_json},
        {"\"device_identity\"", std::nullopt, "invalid IPC message: not a JSON object"},
        {"[\"device_identity\", {}]", std::nullopt, "invalid IPC message: not a JSON object"},
        {"null", std::nullopt, "invalid IPC message: not a JSON object"},
        {"{}", std::nullopt, "invalid IPC message: missing `cmd`"},
        {"{\"cmd\":42}", std::nullopt, "invalid IPC message: `cmd` must be a string"},
        {"{\"cmd\":null}", std::nullopt, "invalid IPC message: `cmd` must be a string"},
        {"{\"cmd\":\"cache_read\",\"args\":[]}", std::nullopt, "invalid IPC message: `args` must be an object"},
        {"{\"cmd\":\"cache_read\",\"args\":null}", std::nullopt, "invalid IPC message: `args` must be an object"},
        {"{\"cmd\":\"cache_read\",\"args\":\"x\"}", std::nullopt, "invalid IPC message: `args` must be an object"},
        {split_call, "123\0{}"sv, not_json},
        {split_call, "{\"a\":1}\0"sv, not_json},
        {split_call, "\xEF\xBB\xBF{}", not_json},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.cache.value_or(c.message))));
        const auto call =
            c.cache ? split_call_settled(c.message, std::string(*c.cache)) : parse_bridge_message(c.message);
        EXPECT_EQ(call ? "accepted" : call.error(), c.refusal);
    }
}

// Measured without recursion, and refused past the limit: what the commands
// do with their arguments afterwards (copy them, write them out) recurses.
TEST(BridgeMessage, NestingIsBoundedWithoutRecursion) {
    const auto message = [](std::size_t value_depth) {
        return R"({"cmd":"x","args":{"v":)" + std::string(value_depth, '[') + std::string(value_depth, ']') + "}}";
    };
    const std::string refusal = "invalid IPC message: nested deeper than 1024 levels";
    // The message and args objects are two of the levels.
    EXPECT_TRUE(parse_bridge_message(message(kMaxMessageDepth - 2)).has_value());
    auto over = parse_bridge_message(message(kMaxMessageDepth - 1));
    ASSERT_FALSE(over.has_value());
    EXPECT_EQ(over.error(), refusal);
    auto far_over = parse_bridge_message(message(100000));
    ASSERT_FALSE(far_over.has_value());
    EXPECT_EQ(far_over.error(), refusal);
    // Broken text stays "not JSON text", however deep it starts.
    EXPECT_EQ(parse_bridge_message(std::string(100000, '[')).error(), "invalid IPC message: not JSON text");
}

// The depth scan must refuse exactly what the parser's own depth count
// would: random messages around the limit, with keys, scalars, empty
// containers and brackets inside strings, judged both ways.
TEST(BridgeMessage, DepthScanAgreesWithTheParsersDepth) {
    std::mt19937 random(1024);
    int refused = 0;
    const auto pick = [&](unsigned n) { return random() % n; };
    const std::string scalars[] = {"1", "-2.5e3", "true", "null", R"("a]}\"[{")", R"("")"};
    for (int round = 0; round < 300; ++round) {
        const std::size_t depth = kMaxMessageDepth - 4 + pick(6);
        std::string open;
        std::string close;
        for (std::size_t i = 0; i < depth; ++i) {
            if (pick(2)) {
                open += R"({"k[":)";
                close = "}" + close;
            } else {
                open += pick(2) ? "[" : "[" + scalars[pick(6)] + ",";
                close = "]" + close;
            }
        }
        const std::string innermost = pick(3) == 0 ? "" : scalars[pick(6)];
        std::string value = open + innermost + close;
        // An object member or a separator needs a value after it.
        if (innermost.empty() && !open.empty() && (open.back() == ':' || open.back() == ',')) {
            value = open + "[]" + close;
        }
        const std::string text = R"({"cmd":"x","args":{"v":)" + value + "}}";

        bool parser_says_deep = false;
        const auto measure = [&](int d, Json::parse_event_t, Json&) {
            if (static_cast<std::size_t>(d) >= kMaxMessageDepth) parser_says_deep = true;
            return true;
        };
        ASSERT_FALSE(Json::parse(text, measure, false).is_discarded()) << text.substr(0, 200);
        const auto call = parse_bridge_message(text);
        EXPECT_EQ(!call.has_value(), parser_says_deep) << "depth " << depth << " innermost " << innermost;
        refused += call.has_value() ? 0 : 1;
    }
    EXPECT_GT(refused, 50);
    EXPECT_LT(refused, 250);
}

// A message posted split carries its argument's text unread, in place of
// any argument of that key inside the message; the message itself is
// judged as any other.
TEST(BridgeMessage, SplitMessageKeepsItsArgumentUnread) {
    const auto raw = [](std::string text) {
        auto owner = std::make_shared<const std::string>(std::move(text));
        return ipc::RawArgument{"cache", *owner, owner};
    };
    auto call = parse_bridge_message(R"({"cmd":"cache_write","args":{"cache":1,"other":2}})", raw("not read [[["));
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->cmd, "cache_write");
    EXPECT_EQ(call->args, Json::parse(R"({"other":2})"));
    ASSERT_TRUE(call->raw.has_value());
    EXPECT_EQ(call->raw->key, "cache");
    EXPECT_EQ(call->raw->text, "not read [[[");

    EXPECT_EQ(parse_bridge_message("{\"cmd\":", raw("{}")).error(), "invalid IPC message: not JSON text");
    EXPECT_EQ(parse_bridge_message("[]", raw("{}")).error(), "invalid IPC message: not a JSON object");
}

// The argument's text, once read, is refused exactly as the same value
// inside the message would have been.
TEST(BridgeMessage, SettledArgumentIsJudgedAsInsideTheMessage) {
    const auto inside = [](const std::string& value) {
        return parse_bridge_message(R"({"cmd":"x","args":{"cache":)" + value + "}}");
    };
    const auto settled = [](const std::string& value) -> tl::expected<Json, std::string> {
        auto call = split_call_settled(R"({"cmd":"x","args":{}})", value);
        if (!call) return tl::unexpected(std::move(call.error()));
        return std::move(call->args);
    };
    const std::string nested = std::string(kMaxMessageDepth - 2, '[') + std::string(kMaxMessageDepth - 2, ']');
    const std::string values[] = {
        R"({"b":[1,"\u00e9"],"a":null})", "1e400", "", "1 2", "[1,]", "\"\xFF\"", nested, "[" + nested + "]",
        std::string(100000, '['),
    };
    for (const auto& value : values) {
        SCOPED_TRACE(value.substr(0, 40));
        const auto whole = inside(value);
        const auto split = settled(value);
        ASSERT_EQ(split.has_value(), whole.has_value());
        if (whole) {
            EXPECT_EQ(*split, whole->args);
        } else {
            EXPECT_EQ(split.error(), whole.error());
        }
    }
}

}  // namespace
}  // namespace stallwise::shell
