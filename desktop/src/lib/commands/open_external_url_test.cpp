#include "commands/open_external_url.h"

#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "config/build_config.h"
#include "platform/test_env.h"

namespace stallwise {
namespace {

using namespace std::string_literals;

enum class Verdict { allowed, invalid, refused };

TEST(ExternalUrl, OnlyHttpsLinksToTheTwoTrustedHostsWhateverTheLocale) {
    const struct {
        std::string url;
        Verdict verdict;
    } cases[] = {
        {"https://stallwise.app", Verdict::allowed},
        {"https://www.stallwise.app/help?topic=sync#top", Verdict::allowed},
        {"HTTPS://StallWise.APP:8443/a?b=c#d", Verdict::allowed},
        {"  \t https://stallwise.app/\n", Verdict::allowed},
        {"https://user:pass@stallwise.app/", Verdict::allowed},
        {"https://\xEF\xBC\xB3tallwise.app/", Verdict::allowed},      // full-width S maps to ASCII
        {"https://evil.example@stallwise.app/", Verdict::allowed},    // user name only; the host is trusted
        {"https://a@evil.example@stallwise.app/", Verdict::allowed},  // the last "@" ends the user info
        {"https:stallwise.app", Verdict::allowed},
        {"https:////stallwise.app", Verdict::allowed},
        {"https:\\\\stallwise.app\\help", Verdict::allowed},
        {"https://stall\twise.app/\r\n", Verdict::allowed},
        {"https://stallwise.app/a b\x01?c d", Verdict::allowed},
        {"http://stallwise.app/", Verdict::refused},
        {"https://shop.stallwise.app/", Verdict::refused},
        {"https://stallwise.app./", Verdict::refused},
        {"https://stallwise.app.evil.example/", Verdict::refused},
        {"https://stallwise.app@evil.example/", Verdict::refused},
        {"https://stallwise.app:443@evil.example/", Verdict::refused},
        {"https://stallwise.app%2F@evil.example/", Verdict::refused},
        {"https://stallwise.app\0@evil.example/"s, Verdict::refused},
        {"https://evil.example\\@stallwise.app/", Verdict::refused},  // a browser's host is evil.example
        {"https:///evil.example\\@stallwise.app/", Verdict::refused},
        {"https://evil.example#@stallwise.app", Verdict::refused},
        {"https://wwww.stallwise.app/", Verdict::refused},
        {"https://b\xC3\xBC"
         "cher.stallwise.app/",
         Verdict::refused},
        {"https://127.0.0.1/", Verdict::refused},
        {"https://[::1]/", Verdict::refused},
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
        {"https://stallwise.app\0.evil.example/"s, Verdict::invalid},
        {"https://stallwise.app\0/"s, Verdict::invalid},
        {"https://stall\xE2\x80\x8Dwise.app/", Verdict::invalid},  // joiners: refused by UTS #46, not dropped
        {"https://stall%E2%80%8Cwise.app/", Verdict::invalid},
        {"https://www%E2%80%8C.stallwise.app/", Verdict::invalid},
        {"http://[::1", Verdict::invalid},  // invalid whatever the scheme
        {"http://f:b/c", Verdict::invalid},
        {"https://256.0.0.1/", Verdict::invalid},
        {"https://\xE2\x92\x88stallwise.app/", Verdict::invalid},
    };
    // GTK sets the locale from the environment, "C" when LANG is unset.
    for (const char* locale : {"C", "C.UTF-8"}) {
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::PrintToString(c.url) + " under " + locale);
            const auto result = check_external_url(c.url, "stallwise.app");
            switch (c.verdict) {
            case Verdict::allowed:
                EXPECT_TRUE(result.has_value()) << result.error().to_json();
                break;
            case Verdict::invalid:
                ASSERT_FALSE(result.has_value());
                EXPECT_EQ(result.error(),
                          (CommandError{"invalid_external_url", "This link is not valid.", std::nullopt}));
                break;
            case Verdict::refused:
                ASSERT_FALSE(result.has_value());
                EXPECT_EQ(result.error(), (CommandError{"external_url_not_allowed",
                                                        "Stallwise only opens trusted website links.", std::nullopt}));
                break;
            }
        }
    }
    std::setlocale(LC_ALL, "C");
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
              (CommandError{"external_open_failed", "Operation not supported", std::nullopt}));
}

}  // namespace
}  // namespace stallwise
