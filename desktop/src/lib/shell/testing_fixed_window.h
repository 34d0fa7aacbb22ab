// A main window with fixed facts, for the shell operation tests.
#pragma once

#include "shell/window_probe.h"

namespace stallwise::shell {

// Answers the same values on every call; the shell operation tests expect exactly these numbers.
class FixedWindow final : public WindowProbe {
public:
    std::string title() const override { return "Stallwise"; }
    std::pair<int, int> inner_size() const override { return {1440, 900}; }
    bool is_maximized() const override { return false; }
    bool is_visible() const override { return true; }
    WindowFacts facts() const override {
        WindowFacts facts;
        facts.inner_position = {240, 90};
        // Outer y 62 against inner y 90, and outer height 928 against inner 900: a 28-pixel frame
        // above the content.
        facts.outer_position = {240, 62};
        facts.outer_size = {1440, 928};
        facts.scale_factor = 2;
        facts.focused = true;
        facts.cursor_position = {10, 20};
        facts.webview_size = {1440, 900};
        // Current is index 1 and primary is index 0, so each monitor query picks a different
        // entry.
        facts.monitors = {{"HDMI-1", {0, 0}, {1920, 1080}, 2}, {"DP-1", {1920, 0}, {2560, 1440}, 1}};
        facts.current_monitor = 1;
        facts.primary_monitor = 0;
        return facts;
    }
};

}  // namespace stallwise::shell
