// Operations the shell answers itself, named "shell:<group>|<operation>".
// They run on the main thread after the permission check. The table is
// meant to grow with read-only window queries: add a row and a function.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "core/json_text.h"

namespace stallwise::shell {

struct Point {
    int x = 0;
    int y = 0;
};

struct Size {
    int width = 0;
    int height = 0;
};

struct MonitorFacts {
    std::string name;
    Point position;
    Size size;
    double scale_factor = 1;
};

// What the window system says about the main window at the moment of a
// query. Positions and sizes are in logical pixels, as GTK gives them.
struct WindowFacts {
    Point inner_position;
    Point outer_position;
    Size outer_size;
    double scale_factor = 1;
    bool focused = false;
    bool fullscreen = false;
    bool minimized = false;
    bool dark_theme = false;
    Point cursor_position;
    Point webview_position;
    Size webview_size;
    std::vector<MonitorFacts> monitors;
    int current_monitor = -1;  // index into monitors, -1 when unknown
    int primary_monitor = -1;
};

// What an operation may read of the main window. The GTK shell implements
// it; tests use a fixed double.
class WindowProbe {
public:
    virtual ~WindowProbe() = default;
    virtual std::string title() const = 0;
    virtual std::pair<int, int> inner_size() const = 0;
    virtual bool is_maximized() const = 0;
    virtual bool is_visible() const = 0;
    virtual WindowFacts facts() const = 0;
};

struct ShellQuery {
    const WindowProbe& window;
    const Json& args;
};

// The result as JSON, or the plain text the call is rejected with.
using ShellAnswer = tl::expected<Json, std::string>;
using ShellOperation = ShellAnswer (*)(const ShellQuery&);

// nullopt when `name` is no shell operation; the caller then answers
// "Command <name> not found".
std::optional<ShellAnswer> run_shell_operation(std::string_view name, const ShellQuery& query);

}  // namespace stallwise::shell
