/*
 * Runs shell operations against FixedWindow with empty arguments and checks the JSON they answer.
 * It also checks that every operation in the permission table is either answered or refused with
 * the plain not-supported text, and that only exact prefixed names find a row.
 */
#include "shell/shell_operations.h"

#include <gtest/gtest.h>

#include "shell/testing_fixed_window.h"

#include "acl/permission_table.h"
#include "config/build_config.h"

namespace stallwise::shell {
namespace {

const FixedWindow kWindow;
const Json kNoArgs = Json::object();

// Every case uses the same window and an empty argument object; no row in the table reads the
// arguments.
ShellAnswer run(std::string_view name) { return run_shell_operation(name, ShellQuery{kWindow, kNoArgs}); }

// current_monitor is index 1 of FixedWindow's list (DP-1 at x 1920, scale 1) and primary_monitor
// is index 0 (HDMI-1, scale 2), so a swapped index would show.
TEST(ShellOperations, Answers) {
    const struct {
        const char* name;
        Json result;
    } cases[] = {
        {"shell:app|version", "0.1.0"},
        {"shell:app|name", "Stallwise"},
        {"shell:app|identifier", config::kIdentifier},
        {"shell:app|shell_version", "0.1.0"},
        {"shell:app|bundle_type", nullptr},
        {"shell:app|supports_multiple_windows", false},
        {"shell:window|title", "Stallwise"},
        {"shell:window|inner_size", Json{{"height", 900}, {"width", 1440}}},
        {"shell:window|inner_position", Json{{"x", 240}, {"y", 90}}},
        {"shell:window|outer_position", Json{{"x", 240}, {"y", 62}}},
        {"shell:window|outer_size", Json{{"height", 928}, {"width", 1440}}},
        {"shell:window|scale_factor", 2.0},
        {"shell:window|is_focused", true},
        {"shell:window|is_fullscreen", false},
        {"shell:window|is_minimized", false},
        {"shell:window|theme", "light"},
        {"shell:window|cursor_position", Json{{"x", 10}, {"y", 20}}},
        {"shell:window|current_monitor", Json{{"name", "DP-1"},
                                              {"position", {{"x", 1920}, {"y", 0}}},
                                              {"scaleFactor", 1.0},
                                              {"size", {{"height", 1440}, {"width", 2560}}}}},
        {"shell:window|primary_monitor", Json{{"name", "HDMI-1"},
                                              {"position", {{"x", 0}, {"y", 0}}},
                                              {"scaleFactor", 2.0},
                                              {"size", {{"height", 1080}, {"width", 1920}}}}},
        {"shell:webview|webview_position", Json{{"x", 0}, {"y", 0}}},
        {"shell:webview|webview_size", Json{{"height", 900}, {"width", 1440}}},
        {"shell:window|is_resizable", true},
        {"shell:window|is_decorated", true},
        {"shell:window|is_always_on_top", false},
        {"shell:window|get_all_windows", Json::array({"main"})},
        {"shell:webview|get_all_webviews", Json::array({Json{{"label", "main"}, {"windowLabel", "main"}}})},
    };
    for (const auto& c : cases) {
        const ShellAnswer answer = run(c.name);
        ASSERT_TRUE(answer) << c.name << ": " << answer.error();
        EXPECT_EQ(*answer, c.result) << c.name;
    }
}

TEST(ShellOperations, EveryAllowedOperationIsAnsweredOrPlainlyRefused) {
    // Operations with a row may answer anything; only refusals are checked, and each must carry
    // exactly the not-supported text, never a permission or not-found message.
    for (const acl::OperationGrants& entry : acl::kAllowedOperations) {
        const std::string name = std::string(acl::kShellOperationPrefix) + std::string(entry.key);
        const ShellAnswer answer = run(name);
        if (!answer) {
            EXPECT_EQ(answer.error(), "Command " + name + " is not supported on this platform");
        }
    }
    // menu|popup has no row, so its refusal is checked here directly, whether or not the table
    // lists it.
    EXPECT_EQ(run("shell:menu|popup").error(), "Command shell:menu|popup is not supported on this platform");
}

TEST(ShellOperations, OnlyExactNamesAnswer) {
    // Also pins the serialized text of one answer, key order included.
    EXPECT_EQ(to_json_text(run("shell:window|inner_size").value()), R"({"height":900,"width":1440})");
    // A wrong case, a trailing blank, a group alone, a missing prefix and an empty name each find
    // no row.
    for (std::string_view name : {"shell:app|Version", "shell:app|version ", "shell:app", "app|version", ""})
        EXPECT_FALSE(run(name).has_value()) << name;
}

}  // namespace
}  // namespace stallwise::shell
