#include "platform/utf8_text.h"

#include <gtest/gtest.h>

namespace stallwise::platform {
namespace {

TEST(Utf8Text, TrimsUnicodeWhiteSpaceOnlyAtTheEnds) {
    const struct {
        std::string_view text;
        std::string_view trimmed;
    } cases[] = {
        {"", ""},
        {" \t\r\n\v\f", ""},
        {"\n abc  ", "abc"},
        {"a b", "a b"},
        {"\xC2\xA0tok\xE3\x80\x80", "tok"},                          // no-break space, ideographic space
        {"\xE2\x80\x83\xE2\x80\xA8x\xC2\x85", "x"},                  // em space, line separator, next line
        {"\xE2\x80\x8Bx\xE2\x80\x8B", "\xE2\x80\x8Bx\xE2\x80\x8B"},  // zero-width space is not white space
        {"\xFF \xFF", "\xFF \xFF"},                                  // broken bytes are text
        {" \xA0", "\xA0"},                                           // a lone continuation byte is not U+00A0
    };
    for (const auto& c : cases) EXPECT_EQ(trim_unicode_space(c.text), c.trimmed) << c.text;
}

TEST(Utf8Text, FindsTheFirstBrokenByte) {
    const struct {
        std::string_view text;
        std::optional<std::size_t> at;
    } cases[] = {
        {"plain", std::nullopt}, {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", std::nullopt},  // é € 😀
        {"ab\xC3", 2},                                                                    // cut short
        {"\xC0\xAF", 0},                                                                  // overlong "/"
        {"x\xED\xA0\x80", 1},                                                             // surrogate
        {"\xF4\x90\x80\x80", 0},                                                          // above U+10FFFF
        {"ok\x80", 2},                                                                    // stray continuation byte
    };
    for (const auto& c : cases) EXPECT_EQ(first_invalid_utf8(c.text), c.at) << c.text;
}

}  // namespace
}  // namespace stallwise::platform
