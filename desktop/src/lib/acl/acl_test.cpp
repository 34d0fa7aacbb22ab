/*
 * Checks the build-time permission table and then `authorize` against it. The table tests fix how
 * many operations each group defines and allows, and that both tables are sorted, which the binary
 * search in `authorize` relies on. They also check that each allowed entry holds one local grant
 * for the window "main" and names a known operation, and pin sample keys on both sides. The final
 * test traces a table of callers and command names through `authorize`.
 */
#include "acl/acl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "acl/permission_table.h"

namespace stallwise::acl {
namespace {

// The text before the first '|', e.g. "window|title" gives "window"; a key with no '|' makes find
// return npos, so the whole key is its own group.
std::string group_of(std::string_view key) { return std::string(key.substr(0, key.find('|'))); }

// A linear scan, so it still finds entries even if the sort-order check below fails.
bool is_allowed(std::string_view key) {
    return std::any_of(kAllowedOperations.begin(), kAllowedOperations.end(),
                       [&](const OperationGrants& entry) { return entry.key == key; });
}

TEST(PermissionTable, CountsPerGroup) {
    // operator[] starts each new group at {0, 0} before the increments.
    std::map<std::string, std::pair<int, int>> counts;  // group -> known, allowed
    for (std::string_view key : kKnownOperations) ++counts[group_of(key)].first;
    for (const OperationGrants& entry : kAllowedOperations) ++counts[group_of(entry.key)].second;
    // Totals must agree with the size checks below: known 15+4+5+22+8+1+12+18+78 = 163, allowed
    // 8+4+5+22+8+1+12+4+28 = 92.
    const std::map<std::string, std::pair<int, int>> expected{
        {"app", {15, 8}},      {"event", {4, 4}},  {"image", {5, 5}},    {"menu", {22, 22}},   {"path", {8, 8}},
        {"resources", {1, 1}}, {"tray", {12, 12}}, {"webview", {18, 4}}, {"window", {78, 28}},
    };
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(kKnownOperations.size(), 163u);
    EXPECT_EQ(kAllowedOperations.size(), 92u);
    // With no denied entries, the denial lookup in `authorize` never refuses anything by itself.
    EXPECT_TRUE(kDeniedOperations.empty());
}

TEST(PermissionTable, EveryGrantIsTheMainWindowsOwnContent) {
    EXPECT_TRUE(std::is_sorted(kKnownOperations.begin(), kKnownOperations.end()));
    EXPECT_TRUE(std::is_sorted(kAllowedOperations.begin(), kAllowedOperations.end(),
                               [](const OperationGrants& a, const OperationGrants& b) { return a.key < b.key; }));
    for (const OperationGrants& entry : kAllowedOperations) {
        // ASSERT ends the test at the first entry without exactly one grant, before grants[0] is
        // read.
        ASSERT_EQ(entry.grants.size(), 1u) << entry.key;
        EXPECT_EQ(entry.grants[0].origin, Origin::Local) << entry.key;
        EXPECT_EQ(entry.grants[0].window, "main") << entry.key;
        // binary_search is valid here only because the sort of kKnownOperations was checked above.
        EXPECT_TRUE(std::binary_search(kKnownOperations.begin(), kKnownOperations.end(), entry.key)) << entry.key;
    }
}

TEST(PermissionTable, AllowedAndRefusedKeys) {
    for (const char* key : {"app|version", "app|shell_version", "app|name", "event|listen", "image|rgba", "menu|popup",
                            "path|join", "resources|close", "tray|set_tooltip", "webview|webview_size", "window|title",
                            "window|inner_size", "window|internal_toggle_maximize"})
        EXPECT_TRUE(is_allowed(key)) << key;
    for (const char* key : {"app|hide", "app|default_window_icon", "app|set_theme", "webview|create_webview",
                            "webview|print", "webview|set_webview_zoom", "window|close", "window|create",
                            "window|center", "window|toggle_maximize", "window|start_dragging"})
        EXPECT_FALSE(is_allowed(key)) << key;
    // Counting the setters keeps the loop honest: if the "window|set_" prefix matched nothing, the
    // loop would check nothing, but the count of 36 would still fail.
    int setters = 0;
    for (std::string_view key : kKnownOperations)
        if (key.starts_with("window|set_")) {
            ++setters;
            EXPECT_FALSE(is_allowed(key)) << key;
        }
    EXPECT_EQ(setters, 36);
}

TEST(Authorize, Callers) {
    const Caller main{Origin::Local, "main"};
    const Caller other_window{Origin::Local, "other"};
    const Caller remote{Origin::Remote, "main"};
    const std::string refused = " not allowed by ACL";
    const struct {
        std::string command;
        Caller caller;
        // Refusals compare as the whole text "Command " + command + suffix, the exact form
        // `authorize` builds.
        std::string outcome;  // "" passes; otherwise the suffix after "Command <name>"
    } cases[] = {
        {"shell:app|version", main, ""},
        {"shell:window|inner_size", main, ""},
        {"shell:app|version", remote, refused},
        {"shell:app|version", other_window, refused},
        {"shell:window|set_title", main, refused},
        {"shell:window|set_size", main, refused},
        {"shell:window|set_position", main, refused},
        {"shell:window|close", main, refused},
        {"shell:window|create", main, refused},
        {"shell:webview|create_webview_window", main, refused},
        // A prefixed name without a grant is refused, known or not.
        {"shell:window|no_such_operation", main, refused},
        {"shell:nothing|version", main, refused},
        {"shell:window", main, refused},
        {"shell:", main, refused},
        {"shell:app|version|x", main, refused},
        {"shell:window|fly", remote, refused},
        {"credential_get", main, ""},
        {"api_request", other_window, ""},
        {"credential_get", remote, refused},
        {"no_such_command", main, ""},  // the dispatcher answers "not found"
        {"no_such_command", remote, refused},
    };
    for (const auto& c : cases) {
        const auto outcome = authorize(c.command, c.caller);
        // gtest evaluates the streamed message only on failure, so *outcome is read only when a
        // refusal was actually returned.
        if (c.outcome.empty())
            EXPECT_FALSE(outcome) << c.command << ": " << *outcome;
        else
            EXPECT_EQ(outcome, "Command " + c.command + c.outcome) << c.command;
    }
}

}  // namespace
}  // namespace stallwise::acl
