/*
 * Checks that CommandError::to_json stays JSON the page can parse, whatever bytes a message
 * quotes: escapes survive, valid multi-byte text passes unchanged, and each byte that breaks UTF-8
 * comes back as its own U+FFFD, so an encoded surrogate yields three.
 */
#include "core/command_error.h"

#include <gtest/gtest.h>

#include "core/json_text.h"

namespace stallwise {
namespace {

// The page parses the text it is rejected with as JSON: it must stay valid
// JSON in UTF-8 whatever bytes the underlying error quoted.
TEST(CommandErrorText, IsAlwaysWellFormedJson) {
    const struct {
        const char* name;
        std::string message;
        std::string expected;
    } cases[] = {
        {"plain", "Could not connect", "Could not connect"},
        {"quotes and controls", "say \"hi\"\n", "say \"hi\"\n"},
        {"UTF-8 kept", "Caf\xC3\xA9 \xF0\x9F\x98\x80", "Caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {"stray byte", "last read: 'validation_fai\x9a'", "last read: 'validation_fai\xEF\xBF\xBD'"},
        {"cut sequence at the end", "name \xE2\x82", "name \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate", "x\xED\xA0\x80y", "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto text = command_error_from_string(c.message, error_code::invalid_cloud_response, 502).to_json();
        // With exceptions off, a parse failure gives a discarded value, so the assertion reports
        // the offending text instead of throwing.
        const Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
        ASSERT_FALSE(parsed.is_discarded()) << text;
        EXPECT_EQ(parsed, (Json{{"code", "invalid_cloud_response"}, {"message", c.expected}, {"status", 502}}));
    }
    // Compared as raw text, so key order and compactness are checked as well as content.
    EXPECT_EQ(command_error("A valid session is required.", error_code::missing_token, 401).to_json(),
              R"({"code":"missing_token","message":"A valid session is required.","status":401})");
}

}  // namespace
}  // namespace stallwise
