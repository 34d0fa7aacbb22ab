#include "commands/open_external_url.h"

#include <clocale>

#include <gtest/gtest.h>

#include "config/build_config.h"
#include "platform/test_env.h"

namespace stallwise {
namespace {

enum class Verdict { allowed, invalid, refused };

TEST(ExternalUrl, OnlyHttpsLinksToTheTwoTrustedHosts) {
    // Start-up sets a UTF-8 locale; the IDN conversion depends on it.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    const struct {
        const char* url;
        Verdict verdict;
    } cases[] = {
        {"https://stallwise.app", Verdict::allowed},
        {"https://www.stallwise.app/help?topic=sync#top", Verdict::allowed},
        {"HTTPS://StallWise.APP:8443/a?b=c#d", Verdict::allowed},
        {"  \t https://stallwise.app/\n", Verdict::allowed},
        {"https://user:pass@stallwise.app/", Verdict::allowed},
        {"https://\xEF\xBC\xB3tallwise.app/", Verdict::allowed},  // full-width S maps to ASCII
        {"https://evil.example@stallwise.app/", Verdict::allowed},  // user name only; the host is trusted
        {"http://stallwise.app/", Verdict::refused},
        {"https://shop.stallwise.app/", Verdict::refused},
        {"https://stallwise.app./", Verdict::refused},
        {"https://stallwise.app.evil.example/", Verdict::refused},
        {"https://stallwise.app@evil.example/", Verdict::refused},
        {"https://stallwise.app:443@evil.example/", Verdict::refused},
        {"https://stallwise.app%2F@evil.example/", Verdict::refused},
        {"https://evil.example\\@stallwise.app/", Verdict::refused},  // a browser's host is evil.example
        {"https:///evil.example\\@stallwise.app/", Verdict::refused},
        {"https://stallwise.app\\evil.example", Verdict::refused},
        {"https://evil.example#@stallwise.app", Verdict::refused},
        {"https://wwww.stallwise.app/", Verdict::refused},
        {"https://stallwise.app.", Verdict::refused},
        {"https://b\xC3\xBC" "cher.stallwise.app/", Verdict::refused},
        {"javascript:alert(document.cookie)//https://stallwise.app", Verdict::refused},
        {"file:///etc/passwd", Verdict::refused},
        {"data:text/html,hi", Verdict::refused},
        {"mailto:help@stallwise.app", Verdict::refused},
        {"", Verdict::invalid},
        {"   ", Verdict::invalid},
        {"not a url", Verdict::invalid},
        {"//stallwise.app/", Verdict::invalid},
        {"stallwise.app", Verdict::invalid},
        {"https://", Verdict::invalid},
        {"https://stall wise.app/", Verdict::invalid},
        {"https://stallwise.app:99999999/", Verdict::invalid},
    };
    for (const auto& c : cases) {
        const auto result = check_external_url(c.url, "stallwise.app");
        switch (c.verdict) {
        case Verdict::allowed:
            EXPECT_TRUE(result.has_value()) << c.url << " " << result.error().to_json();
            break;
        case Verdict::invalid:
            ASSERT_FALSE(result.has_value()) << c.url;
            EXPECT_EQ(result.error(), command_error("This link is not valid.", "invalid_external_url")) << c.url;
            break;
        case Verdict::refused:
            ASSERT_FALSE(result.has_value()) << c.url;
            EXPECT_EQ(result.error(),
                      command_error("Stallwise only opens trusted website links.", "external_url_not_allowed"))
                << c.url;
            break;
        }
    }
}

TEST(OpenExternalUrl, HandsTheTextOverUnchangedAndReportsLauncherFailures) {
    platform::TestEnv t;
    const std::string domain = config::kWebDomain;
    const std::string url = "HTTPS://WWW." + domain + ":443/Path?q=1#Frag";
    EXPECT_EQ(open_external_url(t.env, url), Result<Json>(Json(nullptr)));
    EXPECT_EQ(t.launcher.launched, std::vector<std::string>{url});

    EXPECT_EQ(open_external_url(t.env, "http://" + domain).error().code, "external_url_not_allowed");
    EXPECT_EQ(t.launcher.launched.size(), 1u);

    t.launcher.failure = "Operation not supported";
    EXPECT_EQ(open_external_url(t.env, "https://" + domain).error(),
              command_error_from_string("Operation not supported", "external_open_failed"));
}

}  // namespace
}  // namespace stallwise
