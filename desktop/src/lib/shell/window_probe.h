// What the shell's operations may read of the main window. The GTK shell
// implements it (window_probe_gtk.h); tests use a fixed double
// (testing_fixed_window.h).
#pragma once

#include <string>
#include <utility>
#include <vector>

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

class WindowProbe {
public:
    virtual ~WindowProbe() = default;
    virtual std::string title() const = 0;
    virtual std::pair<int, int> inner_size() const = 0;
    virtual bool is_maximized() const = 0;
    virtual bool is_visible() const = 0;
    virtual WindowFacts facts() const = 0;
};

}  // namespace stallwise::shell
