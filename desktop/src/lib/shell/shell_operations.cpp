/*
 * Answers the group-prefixed shell operations from a sorted table of rows, each pairing a key with
 * a function. A name is looked up by binary search once its prefix is stripped. Live window state
 * comes from the query's WindowProbe, through its direct accessors or a WindowFacts snapshot.
 * Traits that only a setter could change, and the window lists, come from the configured main
 * window, and application facts come from the build configuration. A name with no row, or without
 * the prefix, gets the plain not-supported refusal.
 */
#include "shell/shell_operations.h"

#include <algorithm>
#include <array>

#include "acl/acl.h"
#include "config/build_config.h"
#include "context/app_context.h"

namespace stallwise::shell {
namespace {

// Looks the "main" window configuration up once, on first use; every later call returns the same
// entry.
const context::WindowConfig& main_window() {
    static const context::WindowConfig* window = context::find_window("main");
    return *window;
}

// Window traits that only a window setter could change: every setter is
// refused, so the configured value is the window's value for its lifetime.
ShellAnswer is_decorated(const ShellQuery&) { return Json(main_window().decorations); }
ShellAnswer is_resizable(const ShellQuery&) { return Json(main_window().resizable); }
ShellAnswer is_maximizable(const ShellQuery&) { return Json(main_window().maximizable); }
ShellAnswer is_minimizable(const ShellQuery&) { return Json(main_window().minimizable); }
ShellAnswer is_closable(const ShellQuery&) { return Json(main_window().closable); }
ShellAnswer is_always_on_top(const ShellQuery&) { return Json(main_window().always_on_top); }
// Answers true whatever the window's state; every row in this table is a query, so none can
// disable the window.
ShellAnswer is_enabled(const ShellQuery&) { return Json(true); }

ShellAnswer title(const ShellQuery& query) { return Json(query.window.title()); }
// The probe's pair is (width, height): FixedWindow's {1440, 900} comes out as height 900 and width
// 1440.
ShellAnswer inner_size(const ShellQuery& query) {
    const auto [width, height] = query.window.inner_size();
    return Json{{"height", height}, {"width", width}};
}
ShellAnswer is_maximized(const ShellQuery& query) { return Json(query.window.is_maximized()); }
ShellAnswer is_visible(const ShellQuery& query) { return Json(query.window.is_visible()); }
ShellAnswer all_windows(const ShellQuery&) { return Json::array({main_window().label}); }

// Shared shapes, so every position answer has x and y and every size answer has height and width.
Json point(Point p) { return Json{{"x", p.x}, {"y", p.y}}; }
Json size(Size s) { return Json{{"height", s.height}, {"width", s.width}}; }
// Describes the monitor at `index` in the snapshot's list. It gives JSON null when the index is
// negative or past the end, so a current or primary index the list cannot match yields null
// instead of an out-of-range read.
Json monitor(const WindowFacts& facts, int index) {
    if (index < 0 || index >= static_cast<int>(facts.monitors.size())) return Json(nullptr);
    const MonitorFacts& m = facts.monitors[static_cast<std::size_t>(index)];
    return Json{
        {"name", m.name}, {"position", point(m.position)}, {"scaleFactor", m.scale_factor}, {"size", size(m.size)}};
}

ShellAnswer inner_position(const ShellQuery& q) { return point(q.window.facts().inner_position); }
ShellAnswer outer_position(const ShellQuery& q) { return point(q.window.facts().outer_position); }
ShellAnswer outer_size(const ShellQuery& q) { return size(q.window.facts().outer_size); }
ShellAnswer scale_factor(const ShellQuery& q) { return Json(q.window.facts().scale_factor); }
ShellAnswer is_focused(const ShellQuery& q) { return Json(q.window.facts().focused); }
ShellAnswer is_fullscreen(const ShellQuery& q) { return Json(q.window.facts().fullscreen); }
ShellAnswer is_minimized(const ShellQuery& q) { return Json(q.window.facts().minimized); }
ShellAnswer theme(const ShellQuery& q) { return Json(q.window.facts().dark_theme ? "dark" : "light"); }
ShellAnswer cursor_position(const ShellQuery& q) { return point(q.window.facts().cursor_position); }
ShellAnswer webview_position(const ShellQuery& q) { return point(q.window.facts().webview_position); }
ShellAnswer webview_size(const ShellQuery& q) { return size(q.window.facts().webview_size); }
ShellAnswer current_monitor(const ShellQuery& q) {
    // Takes one facts() snapshot and uses it for both the index and the list, so the two come from
    // the same reading.
    const WindowFacts facts = q.window.facts();
    return monitor(facts, facts.current_monitor);
}
ShellAnswer primary_monitor(const ShellQuery& q) {
    const WindowFacts facts = q.window.facts();
    return monitor(facts, facts.primary_monitor);
}
ShellAnswer available_monitors(const ShellQuery& q) {
    const WindowFacts facts = q.window.facts();
    Json all = Json::array();
    // Every index here is in range, so no entry of this array is null.
    for (int i = 0; i < static_cast<int>(facts.monitors.size()); ++i) all.push_back(monitor(facts, i));
    return all;
}
ShellAnswer all_webviews(const ShellQuery&) {
    // One webview, labelled like the main window and belonging to it.
    return Json::array({Json{{"label", main_window().label}, {"windowLabel", main_window().label}}});
}

ShellAnswer app_name(const ShellQuery&) { return Json(config::kProductName); }
ShellAnswer app_version(const ShellQuery&) { return Json(config::kVersion); }
ShellAnswer app_identifier(const ShellQuery&) { return Json(context::kAppConfig.identifier); }
// The shell is this program's own, so its version is the program's.
ShellAnswer shell_version(const ShellQuery&) { return Json(config::kVersion); }
// Not an installed package: the build runs from where it was built.
ShellAnswer bundle_type(const ShellQuery&) { return Json(nullptr); }
// The shell creates its one window at start-up and creates no other.
ShellAnswer supports_multiple_windows(const ShellQuery&) { return Json(false); }

// One table entry; its function is a plain pointer so the table can be constexpr.
struct Row {
    std::string_view key;  // "<group>|<operation>"
    ShellAnswer (*run)(const ShellQuery&);
};

// Sorted by key.
constexpr std::array kRows{
    Row{"app|bundle_type", bundle_type},
    Row{"app|identifier", app_identifier},
    Row{"app|name", app_name},
    Row{"app|shell_version", shell_version},
    Row{"app|supports_multiple_windows", supports_multiple_windows},
    Row{"app|version", app_version},
    Row{"webview|get_all_webviews", all_webviews},
    Row{"webview|webview_position", webview_position},
    Row{"webview|webview_size", webview_size},
    Row{"window|available_monitors", available_monitors},
    Row{"window|current_monitor", current_monitor},
    Row{"window|cursor_position", cursor_position},
    Row{"window|get_all_windows", all_windows},
    Row{"window|inner_position", inner_position},
    Row{"window|inner_size", inner_size},
    Row{"window|is_always_on_top", is_always_on_top},
    Row{"window|is_closable", is_closable},
    Row{"window|is_decorated", is_decorated},
    Row{"window|is_enabled", is_enabled},
    Row{"window|is_focused", is_focused},
    Row{"window|is_fullscreen", is_fullscreen},
    Row{"window|is_maximizable", is_maximizable},
    Row{"window|is_maximized", is_maximized},
    Row{"window|is_minimizable", is_minimizable},
    Row{"window|is_minimized", is_minimized},
    Row{"window|is_resizable", is_resizable},
    Row{"window|is_visible", is_visible},
    Row{"window|outer_position", outer_position},
    Row{"window|outer_size", outer_size},
    Row{"window|primary_monitor", primary_monitor},
    Row{"window|scale_factor", scale_factor},
    Row{"window|theme", theme},
    Row{"window|title", title},
};

// Checked at compile time, so a row added out of order fails the build instead of becoming
// unreachable for lower_bound.
static_assert(std::is_sorted(kRows.begin(), kRows.end(), [](const Row& a, const Row& b) { return a.key < b.key; }),
              "rows are looked up by binary search");

}  // namespace

ShellAnswer run_shell_operation(std::string_view name, const ShellQuery& query) {
    // Without the prefix the key is empty, which matches no row, so "app|version" is refused even
    // though that key exists.
    const std::string_view key =
        name.starts_with(acl::kShellOperationPrefix) ? name.substr(acl::kShellOperationPrefix.size()) : "";
    // lower_bound finds the first row not less than the key. Only an exact match runs, so
    // "app|Version" or a key with a trailing blank lands on some other row and is refused.
    auto row =
        std::lower_bound(kRows.begin(), kRows.end(), key, [](const Row& r, std::string_view k) { return r.key < k; });
    if (row != kRows.end() && row->key == key) return row->run(query);
    // The refusal names the full name as called, prefix included.
    return tl::unexpected("Command " + std::string(name) + " is not supported on this platform");
}

}  // namespace stallwise::shell
