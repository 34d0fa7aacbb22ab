// The main window as the shell's operations see it, read from GTK at the
// moment of each query.
#pragma once

#include <gtk/gtk.h>

#include "shell/window_probe.h"

namespace stallwise::shell {

class GtkWindowProbe final : public WindowProbe {
public:
    explicit GtkWindowProbe(GtkWindow* window) : m_window(window) {}
    std::string title() const override;
    std::pair<int, int> inner_size() const override;
    bool is_maximized() const override;
    bool is_visible() const override;
    WindowFacts facts() const override;

private:
    GtkWindow* m_window;  // alive for the process
};

}  // namespace stallwise::shell
