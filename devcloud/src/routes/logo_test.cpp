// Logo upload, serving and removal.
#include <gtest/gtest.h>

#include "testing/test_cloud.h"

namespace devcloud::testing {
namespace {

// Each sample is 64 bytes: its format's signature (8, 4 or 16 bytes) followed by filler.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(56, '\x01');
const std::string kJpeg = std::string("\xff\xd8\xff\xe0", 4) + std::string(60, '\x02');
const std::string kWebp = std::string("RIFF\x10\0\0\0WEBPVP8 ", 16) + std::string(48, '\x03');

// Assumes url begins with origin, which each caller has asserted, e.g. origin +
// "/media/logos/x.png" gives "/media/logos/x.png".
std::string path_of(const std::string& url, const std::string& origin) { return url.substr(origin.size()); }

TEST(Logo, UploadIsServedBackFromTheSameOriginAndSetsTheBranding) {
    TestCloud cloud(false);
    const auto token = cloud.login();
    struct Case {
        const std::string* bytes;
        const char* declared;
        const char* served;
    };
    // The served type follows the bytes: a JPEG sent as image/png is a JPEG.
    const Case cases[] = {{&kPng, "image/png", "image/png"},
                          {&kJpeg, "image/jpeg", "image/jpeg"},
                          {&kWebp, "image/webp", "image/webp"},
                          {&kJpeg, "image/png", "image/jpeg"}};
    // Holds the previous upload's URL so each later upload can check that the old file now answers
    // 404.
    std::string previous;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declared);
        const auto answer = cloud.upload_logo(token, *c.bytes, c.declared);
        ASSERT_EQ(answer.status, 200) << answer.text;
        const auto url = answer.body["data"]["logo_url"].get<std::string>();
        // rfind(prefix, 0) == 0 is a starts-with test: the URL must be absolute, on this server's
        // origin.
        ASSERT_EQ(url.rfind(cloud.origin() + "/media/logos/", 0), 0u) << url;

        const auto served = cloud.get(path_of(url, cloud.origin()));
        EXPECT_EQ(served.status, 200);
        EXPECT_EQ(served.text, *c.bytes);
        EXPECT_EQ(served.content_type, c.served);

        // Branding is read back through a pull, the same path a client uses.
        const auto branding = cloud.get("/api/v1/sync/pull", token).body["data"]["branding"];
        EXPECT_EQ(branding["logo_url"], url);
        EXPECT_EQ(branding["logo_removed"], false);
        EXPECT_EQ(branding["business_name"], "Ada's Candles");
        // A new upload replaces the old file.
        if (!previous.empty()) {
            EXPECT_EQ(cloud.get(path_of(previous, cloud.origin())).status, 404);
        }
        previous = url;
    }

    // Removal sends an empty object, the only body the remove route accepts.
    const auto removed = cloud.post("/api/v1/branding/logo/remove", json::object(), token);
    ASSERT_EQ(removed.status, 200) << removed.text;
    const auto branding = cloud.get("/api/v1/sync/pull", token).body["data"]["branding"];
    EXPECT_EQ(branding["logo_url"], nullptr);
    EXPECT_EQ(branding["logo_removed"], true);
    // The file of the last upload is gone too, not only the URL in the branding.
    EXPECT_EQ(cloud.get(path_of(previous, cloud.origin())).status, 404);
}

TEST(Logo, BadUploadsAreRefused) {
    TestCloud cloud(false);
    const auto token = cloud.login();
    // 2 * 1024 * 1024 = 2,097,152 bytes: the 64-byte PNG sample plus 2,097,088 zeros. It still
    // sniffs as PNG, and the "x" added below makes it one byte over.
    const std::string at_limit = kPng + std::string(2 * 1024 * 1024 - kPng.size(), '\0');
    struct Case {
        const char* name;
        std::string bytes;
        const char* type;
        const char* part;
        int status;
        const char* code;
    };
    // The empty file declares image/png, yet it gets invalid_logo because the upload route checks
    // emptiness before type. "wrong part name" sends no "logo" part, so the part count fails
    // before the unknown-part loop.
    const Case cases[] = {
        {"exactly 2 MiB", at_limit, "image/png", "logo", 200, ""},
        {"one byte over 2 MiB", at_limit + "x", "image/png", "logo", 413, "logo_too_large"},
        {"GIF type", "GIF89a", "image/gif", "logo", 415, "invalid_logo_type"},
        {"HTML calling itself PNG", "<html><script>", "image/png", "logo", 415, "invalid_logo_type"},
        {"empty file", "", "image/png", "logo", 422, "invalid_logo"},
        {"wrong part name", kPng, "image/png", "image", 422, "validation_failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = cloud.upload_logo(token, c.bytes, c.type, c.part);
        EXPECT_EQ(answer.status, c.status) << answer.text.substr(0, 200);
        EXPECT_EQ(refusal_code(answer), c.code);
    }
    // A bad token is refused before the body is looked at.
    EXPECT_EQ(refusal_code(cloud.upload_logo("not-a-token", kPng, "image/png")), "invalid_token");
    EXPECT_EQ(refusal_code(cloud.post("/api/v1/branding/logo", json::object(), token)), "unsupported_media_type");
    // Each path is refused: an empty name, a traversal attempt, an extension other than
    // png/jpg/webp, and a well-formed name never stored.
    for (const char* path :
         {"/media/logos/", "/media/logos/../cloud.db", "/media/logos/0123456789abcdef0123456789abcdef.gif",
          "/media/logos/0123456789abcdef0123456789abcdef.png"}) {
        EXPECT_EQ(cloud.get(path).status, 404) << path;
    }
}

}  // namespace
}  // namespace devcloud::testing
