// The test-flavour hooks as the commands meet them through the real GTK and
// GIO classes: no dialog or browser appears while a hook is on.
#include "platform/test_hooks.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "config/build_config.h"
#include "platform/file_dialogs_gtk.h"
#include "platform/test_env.h"

namespace stallwise::platform {
namespace {

class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : m_name(name) { ::setenv(name, value.c_str(), 1); }
    ~ScopedVariable() { ::unsetenv(m_name); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
};

TEST(TestHooks, AnswerTheDialogsAndRecordWhatWasAsked) {
    // In other flavours the hooks are stubs and the real dialogs would open, so the test stops
    // here.
    if constexpr (!config::kTestHooks) GTEST_SKIP() << "only the test flavour has hooks";
    TempDataHome home;
    const auto target = home.root() / "chosen.csv";
    const auto log = home.root() / "dialogs.log";
    ScopedVariable answer("STALLWISE_TEST_DIALOG_ANSWER", target.string());
    ScopedVariable record("STALLWISE_TEST_DIALOG_LOG", log.string());

    GtkFileDialogs dialogs;
    ApiState api;
    XdgAppDataDir app_data("app.stallwise.test");
    MemoryCredentialStore credentials;
    RecordingUrlLauncher launcher;
    CommandEnv env{api, app_data, credentials, dialogs, launcher};
    // The answer variable replaces the save dialog, so the export writes to the preset path and
    // returns that path.
    EXPECT_EQ(export_text_file(env, "Sales (May).csv", "a,b"), Result<Json>(Json(target.string())));
    EXPECT_EQ(file_text(target), "a,b");
    EXPECT_EQ(dialogs.choose_open_path({{"Logo image", {"*.png", "*.jpg"}}}, "Choose your Stallwise logo"),
              DialogResult(std::optional(target)));
    // The logged name shows the suggested name as export_text_file passes it, "Sales (May).csv"
    // having become "SalesMay.csv", along with its two filters. Each record's keys appear in
    // alphabetical order, and the open dialog logs an empty name.
    EXPECT_EQ(file_text(log),
              R"({"filters":[{"name":"CSV file","patterns":["*.csv"]},{"name":"Text file","patterns":["*.txt"]}],)"
              R"("kind":"save","name":"SalesMay.csv","title":"Export from Stallwise"})"
              "\n"
              R"({"filters":[{"name":"Logo image","patterns":["*.png","*.jpg"]}],)"
              R"("kind":"open","name":"","title":"Choose your Stallwise logo"})"
              "\n");

    ScopedVariable cancel("STALLWISE_TEST_DIALOG_ANSWER", "cancel");
    // With "cancel" the export gets no path and returns a JSON null rather than an error.
    EXPECT_EQ(export_binary_file(env, "r.pdf", {1}), Result<Json>(Json(nullptr)));
}

TEST(TestHooks, RecordLaunchesInsteadOfStartingABrowser) {
    if constexpr (!config::kTestHooks) GTEST_SKIP() << "only the test flavour has hooks";
    TempDataHome home;
    const auto log = home.root() / "launches.log";
    ScopedVariable record("STALLWISE_TEST_LAUNCH_LOG", log.string());
    GioUrlLauncher launcher;
    // Leading spaces, quotes and a trailing newline pass through unchanged; the log shows them
    // escaped inside one JSON string.
    ASSERT_TRUE(launcher.launch(" https://stallwise.app/a?b=\"c\"\n"));
    // The system launcher would stop at the NUL and open evil.example.
    using namespace std::string_view_literals;
    const auto cut = launcher.launch("https://evil.example\0@stallwise.app/"sv);
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error(), "The link holds a NUL character and cannot be handed to the browser.");
    // The log holds only the first URL, because the NUL check runs before the hook and the refused
    // link never reaches it.
    EXPECT_EQ(file_text(log), "\" https://stallwise.app/a?b=\\\"c\\\"\\n\"\n");
}

}  // namespace
}  // namespace stallwise::platform
