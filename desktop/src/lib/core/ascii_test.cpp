/*
 * Checks that folding changes only A to Z and leaves every other byte as it is, that the prefix,
 * whole-text and suffix tests take a lower-case pattern and respect length, and that only the HTTP
 * token characters pass is_http_token.
 */
#include "core/ascii.h"

#include <gtest/gtest.h>

namespace stallwise::ascii {
namespace {

TEST(Ascii, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(to_lower("HTTPS://Ab-Z_09"), "https://ab-z_09");
    // Bytes of other scripts are left alone, whatever the locale says.
    EXPECT_EQ(to_lower("\xC3\x89T\xC3\x89"), "\xC3\x89t\xC3\x89");
    EXPECT_TRUE(starts_with_ignoring_case("Content-Type: x", "content-type:"));
    EXPECT_FALSE(starts_with_ignoring_case("Content", "content-type"));
    EXPECT_TRUE(equals_ignoring_case("Content-TYPE", "content-type"));
    EXPECT_FALSE(equals_ignoring_case("Content-Types", "content-type"));
    EXPECT_TRUE(ends_with_ignoring_case("Receipt.PDF", ".pdf"));
    // A suffix longer than the text fails on length before any byte is compared.
    EXPECT_FALSE(ends_with_ignoring_case("pdf", ".pdf"));
}

TEST(Ascii, HttpTokens) {
    for (const char* token : {"GET", "get", "M-SEARCH", "x-custom_header", "x!#$%&'*+-.^_`|~9"})
        EXPECT_TRUE(is_http_token(token)) << token;
    for (const char* text : {"", "GE T", "GET\n", "G\"T", "GÉT", "(GET)", "a:b", "a\r\nb"})
        EXPECT_FALSE(is_http_token(text)) << text;
}

}  // namespace
}  // namespace stallwise::ascii
