/*
 * Drives branding_logo_upload through a TestEnv with a scripted file dialog and a FakeCloud that
 * records requests and plays scripted replies. The fixture points the API state at the fake cloud
 * with session "tok". upload queues a dialog answer and runs the command. The tests cover
 * cancelling, the order of the checks, read failures, the shape of the sent request and how
 * replies are read. Each failing path also checks that the cloud received nothing.
 */
#include "commands/branding_logo_upload.h"

#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "commands/commands.h"
#include "http/testing/fake_cloud.h"
#include "commands/command_outcome_testing.h"
#include "platform/test_env.h"

namespace stallwise {
namespace {

using http::testing::FakeCloud;
using http::testing::ScriptedReply;

// Eleven bytes with an embedded NUL, so the length is given explicitly; used to show the content
// never decides the type.
const std::string kJpegBytes("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11);

class LogoUpload : public ::testing::Test {
protected:
    // Runs before each test, so every test starts signed in with "tok" and expects "Bearer tok".
    void SetUp() override {
        t.api.base_url = cloud.base_url();
        t.api.client = FakeCloud::client();
        t.api.session = "tok";
    }

    // Creates the folder on each call and overwrites any earlier file of the same name.
    std::filesystem::path write_file(const std::string& name, const std::string& bytes) {
        const auto folder = t.home.root() / "pictures";
        std::filesystem::create_directories(folder);
        const auto file = folder / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    // Picks `path` in the dialog and runs the command.
    Result<Json> upload(const std::filesystem::path& path) {
        // Each run consumes one queued answer; with none queued the fake dialog resolves as a
        // cancel, as the cancel test relies on.
        t.dialogs.answers.emplace_back(std::optional<std::filesystem::path>(path));
        return run();
    }

    // command_outcome turns the TaskOutcome back into a Result for comparison.
    Result<Json> run() { return command_outcome(branding_logo_upload(t.env, Json::object())); }

    FakeCloud cloud;
    platform::TestEnv t;
};

// Runs once signed in and once signed out; both resolve null, so cancelling is handled before the
// session check.
TEST_F(LogoUpload, CancellingResolvesNullAndSendsNothing) {
    for (const std::optional<std::string>& session :
         {std::optional<std::string>("tok"), std::optional<std::string>()}) {
        t.api.session = session;
        EXPECT_EQ(run(), Result<Json>(Json(nullptr)));
    }
    ASSERT_EQ(t.dialogs.calls.size(), 2u);
    const auto& asked = t.dialogs.calls[0];
    EXPECT_EQ(asked.kind, "open");
    EXPECT_EQ(asked.title, "Choose your Stallwise logo");
    // Only the four lower-case patterns are required; the upper-case ones may be present too.
    ASSERT_EQ(asked.filters.size(), 1u);
    EXPECT_EQ(asked.filters[0].name, "Logo image");
    for (const char* pattern : {"*.png", "*.jpg", "*.jpeg", "*.webp"}) {
        EXPECT_NE(std::find(asked.filters[0].patterns.begin(), asked.filters[0].patterns.end(), pattern),
                  asked.filters[0].patterns.end());
    }
    EXPECT_TRUE(cloud.received().empty());
}

// "big.gif" with no session still reports too large, so size wins over type and session; ".png" is
// a hidden name with no extension; a missing session gives missing_token with status 401.
TEST_F(LogoUpload, ChecksSizeThenTypeThenSessionBeforeSending) {
    const struct {
        const char* name;
        std::size_t size;
        std::optional<std::string> session;
        const char* code;
        std::optional<int> status;
        const char* message;
    } cases[] = {
        {"big.png", kMaxLogoBytes + 1, "tok", "logo_too_large", std::nullopt, "Choose a logo smaller than 2 MB."},
        {"big.gif", kMaxLogoBytes + 1, std::nullopt, "logo_too_large", std::nullopt,
         "Choose a logo smaller than 2 MB."},
        {"logo", 10, "tok", "invalid_logo_type", std::nullopt, "Choose a PNG, JPG, or WebP logo."},
        {".png", 10, "tok", "invalid_logo_type", std::nullopt, "Choose a PNG, JPG, or WebP logo."},
        {"logo.gif", 10, "tok", "invalid_logo_type", std::nullopt, "Choose a PNG, JPG, or WebP logo."},
        {"logo.", 10, "tok", "invalid_logo_type", std::nullopt, "Choose a PNG, JPG, or WebP logo."},
        {"logo.png.txt", 10, "tok", "invalid_logo_type", std::nullopt, "Choose a PNG, JPG, or WebP logo."},
        {"logo.png", 10, std::nullopt, "missing_token", 401, "Your session has expired. Please sign in again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        t.api.session = c.session;
        // The bytes are filler; kMaxLogoBytes + 1 is 2,097,153 bytes, one over the limit.
        auto result = upload(write_file(c.name, std::string(c.size, 'x')));
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), (CommandError{c.code, c.message, c.status}));
    }
    // Every case opened the dialog once, yet none reached the cloud.
    EXPECT_EQ(t.dialogs.calls.size(), std::size(cases));
    EXPECT_TRUE(cloud.received().empty());
}

TEST_F(LogoUpload, UnreadableChoicesFailAsReadErrors) {
    // The parent folder does not exist, so stat fails with ENOENT, shown as os error 2.
    auto missing = upload(t.home.root() / "nowhere" / "logo.png");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(),
              (CommandError{"logo_read_failed", "No such file or directory (os error 2)", std::nullopt}));

    // A directory with a .png name passes stat and the type check; the read then fails with
    // EISDIR, os error 21.
    const auto folder = t.home.root() / "folder.png";
    std::filesystem::create_directories(folder);
    auto directory = upload(folder);
    ASSERT_FALSE(directory.has_value());
    EXPECT_EQ(directory.error(), (CommandError{"logo_read_failed", "Is a directory (os error 21)", std::nullopt}));

    // A dialog failure keeps its own text but carries logo_read_failed.
    t.dialogs.answers.emplace_back(tl::unexpected(std::string("The file chooser could not be shown.")));
    auto dialog = run();
    ASSERT_FALSE(dialog.has_value());
    EXPECT_EQ(dialog.error(), (CommandError{"logo_read_failed", "The file chooser could not be shown.", std::nullopt}));
    EXPECT_TRUE(cloud.received().empty());
}

TEST_F(LogoUpload, SendsTheFileAsTheLogoPart) {
    const struct {
        std::string name;
        std::string bytes;
        const char* content_type;
        const char* part_name;
    } cases[] = {
        {"limit.png", std::string(kMaxLogoBytes, '\x89'), "image/png", "limit.png"},
        {"LOGO.PNG", "png", "image/png", "LOGO.PNG"},
        {"a.JPG", kJpegBytes, "image/jpeg", "a.JPG"},
        {"b.Jpeg", kJpegBytes, "image/jpeg", "b.Jpeg"},
        {"c.WEBP", "RIFF", "image/webp", "c.WEBP"},
        {"photo.png", kJpegBytes, "image/png", "photo.png"},  // the name decides, never the content
        {"shop\xFF.png", "png", "image/png", "stallwise-logo.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The returned address ends with the case name's first character, so each result is tied
        // to its own request.
        cloud.reply(
            {200, R"({"success":true,"data":{"logo_url":"https://cdn.example/)" + c.name.substr(0, 1) + "\"}}"});
        auto result = upload(write_file(c.name, c.bytes));
        ASSERT_TRUE(result.has_value()) << result.error().to_json();
        EXPECT_EQ(*result, Json("https://cdn.example/" + c.name.substr(0, 1)));

        const auto got = cloud.received().back();
        EXPECT_EQ(got.method, "POST");
        // The request URL is base_url plus "/branding/logo", so the /api/v1 prefix comes from the
        // fake cloud's base URL.
        EXPECT_EQ(got.path, "/api/v1/branding/logo");
        EXPECT_EQ(got.header("Authorization"), "Bearer tok");
        EXPECT_EQ(got.header("Accept"), "application/json");
        // The command sets no User-Agent, so this header comes from the HTTP client layer.
        EXPECT_EQ(got.header("User-Agent"), "Stallwise-Windows/0.1.0");
        ASSERT_EQ(got.files.size(), 1u);
        ASSERT_EQ(got.files.count("logo"), 1u);
        const auto& part = got.files.find("logo")->second;
        EXPECT_EQ(part.filename, c.part_name);
        EXPECT_EQ(part.content_type, c.content_type);
        // Compared with EXPECT_TRUE so a mismatch does not print a 2 MB body.
        EXPECT_TRUE(part.content == c.bytes) << "part body differs";
    }
    EXPECT_EQ(cloud.received().size(), std::size(cases));
}

// Missing, numeric and wrongly shaped addresses resolve null; refusals use the reply's message
// only when it is a string, else the fallback, and always keep the reply status.
TEST_F(LogoUpload, ReadsTheReplyByTheCloudRule) {
    const struct {
        ScriptedReply reply;
        std::optional<Json> resolves;  // nullopt: fails as below
        const char* code;
        const char* message;
    } cases[] = {
        {{200, R"({"success":true,"data":{}})"}, Json(nullptr), "", ""},
        {{200, R"({"success":true,"data":{"logo_url":5}})"}, Json(nullptr), "", ""},
        {{201, R"(["https://cdn.example/x.png"])"}, Json(nullptr), "", ""},
        {{413, R"({"message":"That file is too big for us."})"},
         std::nullopt,
         "logo_upload_failed",
         "That file is too big for us."},
        {{200, R"({"success":false,"errors":{"code":["logo_rejected"]}})"},
         std::nullopt,
         "logo_upload_failed",
         "Stallwise could not upload this logo."},
        {{500, R"({"success":true,"message":7})"},
         std::nullopt,
         "logo_upload_failed",
         "Stallwise could not upload this logo."},
    };
    // One file is reused because only the scripted reply changes between cases.
    const auto file = write_file("logo.png", "png");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.body);
        cloud.reply(c.reply);
        auto result = upload(file);
        if (c.resolves) {
            ASSERT_TRUE(result.has_value()) << result.error().to_json();
            EXPECT_EQ(*result, *c.resolves);
        } else {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error(), (CommandError{c.code, c.message, c.reply.status}));
        }
    }

    // A plain-text body cannot be read as JSON, giving invalid_cloud_response while the status 413
    // is kept.
    cloud.reply({413, "Request Entity Too Large", "text/plain"});
    auto unreadable = upload(file);
    ASSERT_FALSE(unreadable.has_value());
    EXPECT_EQ(unreadable.error().code, "invalid_cloud_response");
    EXPECT_EQ(unreadable.error().status, 413);

    // Port 1 on loopback is unreachable, so the failure is network_error with no status.
    t.api.base_url = "https://127.0.0.1:1/api/v1";
    auto unreachable = upload(file);
    ASSERT_FALSE(unreachable.has_value());
    EXPECT_EQ(unreachable.error().code, "network_error");
    EXPECT_EQ(unreachable.error().status, std::nullopt);
}

}  // namespace
}  // namespace stallwise
