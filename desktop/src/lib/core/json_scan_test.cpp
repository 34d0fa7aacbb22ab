#include "core/json_scan.h"

#include <functional>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/json_text.h"

namespace stallwise {
namespace {

// What the tree path answers for a text the parser accepts.
std::string tree_text(std::string_view text) { return to_json_text(Json::parse(text)); }

TEST(CanonicalJsonText, MatchesTheTreePathWhereverItAnswers) {
    const char* cases[] = {
        R"({"b":1,"a":{"d":true,"c":null}})",
        " \t\r\n[ 1 , -2 , 0 , 123456789012345678 , -123456789012345678 ] \n",
        R"({"z":[],"y":{},"x":"","w":[{}],"v":[[[]]]})",
        R"([1.0, 1.5, -0.0, 1e2, 1E-7, 2.5e+21, 1e21, 0.000001, 123.456e3, 5e-324, 1.7976931348623157e308])",
        R"(["\"\\\/\b\f\n\r\t", "\u0000\u001f\u007f", "\u00e9\u20AC", "\ud83d\ude00", "é€😀", "a\u2028b"])",
        R"({"\u0061":1,"b":2})",
        R"({"é":1,"e":2,"z":3,"\u00e8":4})",
        R"({"B":1,"a":2,"_":3,"":4,"A":5})",
        R"({"name":"Tom's \"best\" mug\nline two","price_cents":150000,"active":false})",
        "true",
        "null",
        "\"just text\"",
        "-17",
    };
    for (const char* text : cases) {
        const auto fast = canonical_json_text(text, 512);
        ASSERT_TRUE(fast.has_value()) << text;
        EXPECT_EQ(*fast, tree_text(text)) << text;
        EXPECT_EQ(canonical_json_text(*fast, 512), fast) << "stored text changes when read back: " << text;
    }
}

// Anything unusual is left to the tree path, which then gives its own
// answer or error: the fast path must never answer something else.
TEST(CanonicalJsonText, LeavesEverythingUnusualToTheTreePath) {
    const std::string cases[] = {
        "",
        "   ",
        "\xEF\xBB\xBF{}",
        "{} x",
        "{}{}",
        "[1,]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{a:1}",
        "[01]",
        "[1.]",
        "[.5]",
        "[1e]",
        "[-]",
        "[+1]",
        "[NaN]",
        "[-0]",
        "[1234567890123456789]",
        "[1e400]",
        "[\"\x01\"]",
        "[\"tab\there\"]",
        "[\"\\x\"]",
        "[\"\\u12\"]",
        "[\"\\ud800\"]",
        "[\"\\udc00\"]",
        "[\"\\ud800\\u0041\"]",
        "[\"\xC3\"]",
        "[\"\xC0\xAF\"]",
        "[\"\xED\xA0\x80\"]",
        "[\"\xF5\x80\x80\x80\"]",
        "[\"unterminated]",
        "{\"a\":1,\"a\":2}",
        "{\"b\":1,\"a\":2,\"b\":3}",
        "[tru]",
        "[nul]",
        "[[[[1]]]]",  // deeper than the limit given below
    };
    for (const auto& text : cases) {
        EXPECT_FALSE(canonical_json_text(text, 3).has_value()) << text;
    }
    EXPECT_TRUE(canonical_json_text("[[[1]]]", 3).has_value());
}

// Seeded random documents shaped like a workspace, with shuffled keys,
// escapes, non-ASCII text and every kind of number, against the tree path.
TEST(CanonicalJsonText, RandomDocumentsMatchTheTreePath) {
    std::mt19937 random(20261212);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const std::string pieces[] = {"a", "Z", "_id", "é", "\\n", "\\\"", "\\u00e9", "\\ud83d\\ude00",
                                  "😀", " ", "\\/", "0"};
    const auto string_text = [&] {
        std::string s = "\"";
        for (int i = pick(5); i > 0; --i) s += pieces[pick(12)];
        return s + "\"";
    };
    const std::string numbers[] = {"0",   "-1", "42", "1.25", "-3.5e-3", "1e+22", "100.000", "9007199254740993",
                                   "0.1", "2E3"};
    std::function<std::string(int)> value = [&](int depth) -> std::string {
        const int kind = depth > 3 ? pick(4) : pick(6);
        switch (kind) {
        case 0:
            return string_text();
        case 1:
            return numbers[pick(10)];
        case 2:
            return pick(2) ? "true" : "null";
        case 3:
            return "false";
        case 4: {
            std::string s = "[";
            for (int i = pick(4); i > 0; --i) s += value(depth + 1) + (i > 1 ? " , " : "");
            return s + "]";
        }
        default: {
            std::string s = "{";
            const int n = pick(5);
            for (int i = 0; i < n; ++i) {
                // Numbered keys keep them distinct; the shuffle is in their order.
                s += "\"k" + std::to_string(pick(1000) * 10 + i) + pieces[pick(12)] + "\": " + value(depth + 1);
                if (i + 1 < n) s += ",\n";
            }
            return s + "}";
        }
        }
    };
    int answered = 0;
    for (int round = 0; round < 400; ++round) {
        const std::string text = value(0);
        const auto fast = canonical_json_text(text, 512);
        const auto tree = Json::parse(text, nullptr, false);
        if (!fast) continue;  // e.g. a repeated key; the tree path answers those
        ASSERT_FALSE(tree.is_discarded()) << text;
        ASSERT_EQ(*fast, to_json_text(tree)) << text;
        ++answered;
    }
    EXPECT_GT(answered, 350);
}

// Where the nesting first passes a limit, for both ways of counting, with
// brackets and escaped quotation marks inside strings that must not count.
TEST(FirstNestingPast, CountsContainersOrValues) {
    const struct {
        std::string_view text;
        std::size_t limit;
        std::optional<std::size_t> containers;
        std::optional<std::size_t> values;
    } cases[] = {
        {"[[1]]", 2, std::nullopt, 2},
        {"[[1]]", 1, 1, 1},
        {"[[]]", 2, std::nullopt, std::nullopt},
        {R"(["[[[\"[", {"k[": "]"}])", 2, std::nullopt, 12},
        {R"({"a":{"b":[true]}})", 3, std::nullopt, 11},
        {R"({"a":{"b":[true]}})", 2, 10, 6},
        {"[] [[ ]]", 1, 4, 4},
        {"\"[[[[", 0, std::nullopt, 0},
        {"", 0, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(first_nesting_past(c.text, c.limit, Nesting::Containers), c.containers) << c.text << " " << c.limit;
        EXPECT_EQ(first_nesting_past(c.text, c.limit, Nesting::Values), c.values) << c.text << " " << c.limit;
    }
}

}  // namespace
}  // namespace stallwise
