/*
 * Checks parse_url against rows that each give a text, the expected scheme and the expected
 * serialized host, and checks utf8_decode and utf8_encode directly. expect_cases runs every row
 * under a trace of its text. In the host column, kFails marks a parse that must fail and kNoHost a
 * URL that must parse without any host. The tables cover input clean-up, where the authority
 * starts and ends, user info, ports, domain mapping, IPv4 and IPv6 forms, and file and non-special
 * schemes.
 */
#include "url/url_parser.h"

#include <gtest/gtest.h>

#include "url/code_points.h"

namespace stallwise::url {
namespace {

using namespace std::string_literals;

constexpr const char* kFails = "<fails>";
// A hostless result is turned into this same text by value_or, so it is compared like an ordinary
// host.
constexpr const char* kNoHost = "<no host>";

// Each text with the scheme and serialized host the URL Standard's parser
// gives, or kFails where it fails. Every row agrees with Node's URL except the
// bidi rows, where Node 20 does not apply the standard's CheckBidi.
struct Case {
    std::string text;
    const char* scheme;
    // Holds kFails, kNoHost or the expected serialized host. On failing rows the scheme column is
    // never read.
    const char* host;
};

void expect_cases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        const auto parsed = parse_url(c.text);
        // The comparison is through string_view, so it compares the text itself, not the pointer.
        if (std::string_view(c.host) == kFails) {
            // gtest evaluates the streamed message only when the expectation fails, which is
            // exactly when parsed holds a value.
            EXPECT_FALSE(parsed) << "scheme " << parsed->scheme << " host " << parsed->host.value_or(kNoHost);
            continue;
        }
        // ASSERT returns from expect_cases, so a row that wrongly fails skips every later row of
        // its table.
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->scheme, c.scheme);
        EXPECT_EQ(parsed->host.value_or(kNoHost), c.host);
    }
}

TEST(UrlParser, CleanUpSchemeSlashesAndUserInfo) {
    // Any run of slashes and backslashes after "https:", including none at all, leads to the host.
    // User info ends at the last "@". An empty host fails even when user info or a port
    // accompanies it.
    expect_cases({
        {"HTTPS://StallWise.APP:8443/a?b=c#d", "https", "stallwise.app"},
        {" \x01\t https://stallwise.app/\n\x1F ", "https", "stallwise.app"},
        {"https://stall\twise.\napp/", "https", "stallwise.app"},
        {"https:stallwise.app", "https", "stallwise.app"},
        {"https:////stallwise.app", "https", "stallwise.app"},
        {"https:\\\\/\\stallwise.app\\x", "https", "stallwise.app"},
        {"https://a@b@stallwise.app/", "https", "stallwise.app"},
        {"https://u:p:q@stallwise.app:1/", "https", "stallwise.app"},
        {"https://evil.example\\@stallwise.app/", "https", "evil.example"},
        {"https://evil.example#@stallwise.app", "https", "evil.example"},
        {"https://stallwise.app\0@evil.com/"s, "https", "evil.com"},
        {"https://evil.com\0@stallwise.app/"s, "https", "stallwise.app"},
        {"https://stallwise.app\0.evil.com/"s, "", kFails},
        {"https://stallwise.app\0/"s, "", kFails},
        {"https://stallwise.app/a b\x01?c d#e f", "https", "stallwise.app"},
        {"", "", kFails},
        {" \t", "", kFails},
        {"stallwise.app", "", kFails},
        {"//stallwise.app/", "", kFails},
        {"1https://x", "", kFails},
        {"https//x", "", kFails},
        {"https://", "", kFails},
        {"https:///", "", kFails},
        {"https://?x", "", kFails},
        {"https://user@/", "", kFails},
        {"https://:443/", "", kFails},
    });
}

// Leading zeros are allowed, so 0000000000000000443 is port 443. The running value is capped at
// 65536, so twenty nines cannot wrap around to a valid port and still fail.
TEST(UrlParser, Ports) {
    expect_cases({
        {"https://stallwise.app:65535/", "https", "stallwise.app"},
        {"https://stallwise.app:/", "https", "stallwise.app"},
        {"https://stallwise.app:0000000000000000443/", "https", "stallwise.app"},
        {"https://stallwise.app:65536/", "", kFails},
        {"https://stallwise.app:99999999999999999999/", "", kFails},
        {"https://stallwise.app:44a/", "", kFails},
        {"http://f:b/c", "", kFails},
        {"https://[::1]:443/", "https", "[::1]"},
    });
}

// Percent-decoding comes before UTS #46 mapping, so %73 becomes "s" and %2E becomes ".".
// Full-width letters and the ideographic full stop are mapped and the soft hyphen is dropped.
// Non-transitional processing keeps "ß" and Punycode-encodes it.
TEST(UrlParser, DomainsPercentDecodedAndMappedToAscii) {
    // With hyphen and DNS length checks off, ab--cd, -a- and empty labels pass. These all fail:
    // out-of-context joiners, bidi rule breaks, invalid xn-- labels, non-UTF-8 bytes, an empty
    // result, and forbidden code points (space, "<", "^", "|", DEL, C0 controls, "/"), whether raw
    // or percent-decoded.
    expect_cases({
        {"https://%73tallwise%2Eapp/", "https", "stallwise.app"},
        {"https://\xEF\xBD\x93tallwise.app/", "https", "stallwise.app"},  // full-width s
        {"https://stallwise\xE3\x80\x82"
         "app/",
         "https", "stallwise.app"},                                    // ideographic full stop
        {"https://stall\xC2\xADwise.app/", "https", "stallwise.app"},  // soft hyphen is ignored
        {"https://\xE2\x98\x83.app/", "https", "xn--n3h.app"},
        {"https://XN--N3H.app/", "https", "xn--n3h.app"},
        {"https://stra\xC3\x9F"
         "e.de/",
         "https", "xn--strae-oqa.de"},                   // non-transitional: ß stays
        {"https://ab--cd.app/", "https", "ab--cd.app"},  // no hyphen checks
        {"https://-a-.app/", "https", "-a-.app"},
        {"https://a..b/", "https", "a..b"},  // no DNS length checks
        {"https://stallwise.app./", "https", "stallwise.app."},
        {"https://a_b.app/", "https", "a_b.app"},
        // Joiners outside the contexts that allow them, raw and percent-encoded.
        {"https://stall\xE2\x80\x8Dwise.app/", "", kFails},
        {"https://stall%E2%80%8Cwise.app/", "", kFails},
        {"https://www%E2%80%8C.stallwise.app/", "", kFails},
        // Bidi rule (Node 20 lets these through).
        {"https://a\xD7\x90.com/", "", kFails},
        {"https://ab.\xD9\xA1\xD9\xA2\xD9\xA3/", "", kFails},
        {"https://\xD7\x90"
         "1.com/",
         "https", "xn--1-zhc.com"},
        {"https://xn--stallwise.app/", "", kFails},
        {"https://xn--.app/", "", kFails},
        {"https://%C2%AD/", "", kFails},   // nothing left
        {"https://%FF.app/", "", kFails},  // not UTF-8
        {"https://\xFF.app/", "", kFails},
        {"https://\xE2\x92\x88.app/", "", kFails},  // disallowed by UTS #46
        {"https://stall%00wise.app/", "", kFails},
        {"https://stallwise.app%2F/", "", kFails},
        {"https://stall%zzwise.app/", "", kFails},
        {"https://st<allwise.app/", "", kFails},
        {"https://stall^wise.app/", "", kFails},
        {"https://stall|wise.app/", "", kFails},
        {"https://stall wise.app/", "", kFails},
        {"https://stall\x7Fwise.app/", "", kFails},
        {"https://stall%01wise.app/", "", kFails},
    });
}

// In "0x7f.1", 0x7f is 127 in the first byte and the last part 1 fills the remaining three bytes,
// giving 127.0.0.1. In "1.65536", 65536 is 0x010000 across the last three bytes, giving 1.1.0.0.
TEST(UrlParser, Ipv4InEveryForm) {
    // A non-last part above 255 fails, as does a value above 2^32 minus 1 or a fifth part. A host
    // whose last label is a number must be a valid address. A leading numeric label, or 0x7g (not
    // a number), leaves an ordinary domain.
    expect_cases({
        {"https://0x7f.1/", "https", "127.0.0.1"},
        {"https://0177.0.0.1/", "https", "127.0.0.1"},
        {"https://2130706433/", "https", "127.0.0.1"},
        {"https://0x/", "https", "0.0.0.0"},
        {"https://1.2.3.4./", "https", "1.2.3.4"},
        {"https://\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x97.1/", "https", "127.0.0.1"},  // full-width digits
        {"https://256.0.0.1/", "", kFails},
        {"https://1.256.1/", "", kFails},
        {"https://1.65536/", "https", "1.1.0.0"},
        {"https://0x100000000/", "", kFails},
        {"https://4294967296/", "", kFails},
        {"https://1.2.3.4.5/", "", kFails},
        {"https://stallwise.app.0x/", "", kFails},  // ends in a number, is no address
        {"https://stallwise.09/", "", kFails},
        {"https://stallwise.app.1/", "", kFails},
        {"https://1.stallwise.app/", "https", "1.stallwise.app"},
        {"https://0x7g/", "https", "0x7g"},
    });
}

TEST(UrlParser, Ipv6) {
    expect_cases({
        {"https://[1:2:3:4:5:6:7:8]/", "https", "[1:2:3:4:5:6:7:8]"},
        {"https://[1::]/", "https", "[1::]"},
        {"https://[0:0:0:0:0:0:0:0]/", "https", "[::]"},
        {"https://[1:0:0:2:0:0:0:3]/", "https", "[1:0:0:2::3]"},
        {"https://[1:0:2:0:3:0:4:0]/", "https", "[1:0:2:0:3:0:4:0]"},
        {"https://[::ffff:127.0.0.1]/", "https", "[::ffff:7f00:1]"},
        {"https://[1:2:3:4:5:6:1.2.3.4]/", "https", "[1:2:3:4:5:6:102:304]"},
        {"https://[ABCD::EF]/", "https", "[abcd::ef]"},
        {"http://[::1", "", kFails},
        {"https://[::127.0.0.01]/", "", kFails},
        {"https://[::1.2.3]/", "", kFails},
        {"https://[::1:2:3:4:5:6:7:8]/", "", kFails},
        {"https://[1:::2]/", "", kFails},
        {"https://[:1]/", "", kFails},
        {"https://[1:]/", "", kFails},
        {"https://[12345::]/", "", kFails},
        {"https://[1:2:3:4:5:6:7:1.2.3.4]/", "", kFails},
        {"https://[]/", "", kFails},
        {"https://[::1]x/", "", kFails},
    });
}

// A file URL has an empty host when "file:" is not followed by two slashes, when the host is
// localhost, or when a drive letter follows. "/\" counts as the two slashes, so H is lower-cased
// to h. A port or user info fails.
TEST(UrlParser, FileAndOtherSchemes) {
    // For other schemes there is no host without a leading "//", even when "//" appears later.
    // After "//" the host is opaque: ü is percent-encoded and %zz is kept as written. An empty
    // host passes, but a backslash, a space, or an empty host with user info or a port fails.
    expect_cases({
        {"file:///etc/passwd", "file", ""},
        {"file://localhost/x", "file", ""},
        {"file://C:/x", "file", ""},
        {"file:stallwise.app", "file", ""},
        {"file:/\\H/", "file", "h"},
        {"file://0x7f.1/", "file", "127.0.0.1"},
        {"file://host:80/", "", kFails},
        {"file://u@h/", "", kFails},
        {"javascript:alert(1)//https://stallwise.app", "javascript", kNoHost},
        {"mailto:help@stallwise.app", "mailto", kNoHost},
        {"foo:/x", "foo", kNoHost},
        {"foo://", "foo", ""},
        {"foo://\xC3\xBC:1/", "foo", "%C3%BC"},
        {"foo://a%zzb/", "foo", "a%zzb"},
        {"foo://a\\b/", "", kFails},
        {"foo://[::1", "", kFails},
        {"foo://a b/", "", kFails},
        {"foo://a@/", "", kFails},
        {"foo://:1/", "", kFails},
        {"foo://h:99999/", "", kFails},
        {"ws://stallwise.app", "ws", "stallwise.app"},
    });
}

TEST(UrlCodePoints, IllFormedUtf8BecomesReplacementCharacters) {
    // A NUL byte decodes to U+0000 and does not end the text.
    EXPECT_EQ(utf8_decode("a\xC3\xBC\0b"s), U"a\u00FC\0b"s);
    EXPECT_EQ(utf8_decode("\xE2\x82"), U"\uFFFD");                  // cut short: one
    EXPECT_EQ(utf8_decode("\xE2\x28\xA1"), U"\uFFFD(\uFFFD");       // bad continuation read again
    EXPECT_EQ(utf8_decode("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");  // surrogate
    EXPECT_EQ(utf8_decode("\xF0\x9F\x92\xA9"), U"\U0001F4A9");
    // Encoding writes two bytes for U+00FC and four for U+1F4A9.
    EXPECT_EQ(utf8_encode(U"\u00FC\U0001F4A9"), "\xC3\xBC\xF0\x9F\x92\xA9");
}

}  // namespace
}  // namespace stallwise::url
