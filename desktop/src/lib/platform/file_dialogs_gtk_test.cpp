// One real GTK save dialog, driven by xdotool the way a person would: asked
// from a worker thread (as the logo upload does), so the call must be carried
// to the main loop and the worker must wait for the answer. Needs a display.
#include "platform/file_dialogs_gtk.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace stallwise::platform {
namespace {

struct Outcome {
    std::optional<DialogResult> result;
    GMainLoop* loop;
};

TEST(SessionGtkFileDialogs, SaveDialogFromAWorkerThreadAnswersThroughTheMainLoop) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run inside scripts/with-session.sh)";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xdotool";
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    // The hooks must stay out of the way of a real dialog.
    ::unsetenv("STALLWISE_TEST_DIALOG_ANSWER");

    // The person takes the offered name as it is: the file lands in the
    // folder the dialog started in, the home or documents folder, not the
    // working folder. (No typing: under a loaded X server typed keys repeat.)
    const auto folder = user_dialog_folder();
    ASSERT_NE(std::filesystem::current_path(), folder) << "run the test from another folder";
    const auto target = folder / "offered.csv";
    std::filesystem::remove(target);  // no overwrite question
    GtkFileDialogs dialogs;           // made on this thread: the main thread
    Outcome outcome{std::nullopt, g_main_loop_new(nullptr, FALSE)};

    std::thread worker([&] {
        outcome.result = dialogs.choose_save_path("offered.csv", {{"CSV file", {"*.csv"}}}, "Stallwise smoke dialog");
        g_main_context_invoke(
            nullptr,
            [](gpointer loop) {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            outcome.loop);
    });
    // Return until the dialog is gone: on a loaded machine a key pressed
    // before the dialog is ready to take it is lost.
    const std::string keys =
        "timeout 30 xdotool search --sync --name 'Stallwise smoke dialog' >/dev/null; "
        "for i in $(seq 15); do id=$(xdotool search --name 'Stallwise smoke dialog' | head -n 1); "
        "[ -n \"$id\" ] || break; "
        "xdotool windowfocus --sync $id key --clearmodifiers Return; sleep 2; done";
    std::thread person([&] { (void)std::system(keys.c_str()); });
    // A dialog nobody could answer would block the worker for good: give up
    // on the whole process rather than hang the test run.
    const guint guard = g_timeout_add_seconds(
        60,
        [](gpointer) -> gboolean {
            std::fputs("the save dialog was not answered within 60 s\n", stderr);
            std::_Exit(1);
        },
        nullptr);

    g_main_loop_run(outcome.loop);
    g_source_remove(guard);
    person.join();
    worker.join();
    g_main_loop_unref(outcome.loop);

    ASSERT_TRUE(outcome.result.has_value());
    ASSERT_TRUE(outcome.result->has_value()) << outcome.result->error();
    EXPECT_EQ(**outcome.result, std::optional(target));
}

}  // namespace
}  // namespace stallwise::platform
