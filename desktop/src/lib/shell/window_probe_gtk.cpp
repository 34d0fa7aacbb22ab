/*
 * Reads the main GTK window's state on demand for the WindowProbe interface: each call asks GTK or
 * GDK afresh and keeps nothing between calls. facts() fills what the widget alone can give first.
 * It reads the screen-dependent parts only once the widget has a GdkWindow.
 */
#include "shell/window_probe_gtk.h"

#include <string_view>

namespace stallwise::shell {

std::string GtkWindowProbe::title() const {
    const char* title = gtk_window_get_title(m_window);
    // A window with no title set reads as the empty string, never a null pointer.
    return title ? title : "";
}

std::pair<int, int> GtkWindowProbe::inner_size() const {
    int width = 0;
    int height = 0;
    gtk_window_get_size(m_window, &width, &height);
    return {width, height};
}

bool GtkWindowProbe::is_maximized() const { return gtk_window_is_maximized(m_window); }

bool GtkWindowProbe::is_visible() const { return gtk_widget_get_visible(GTK_WIDGET(m_window)); }

WindowFacts GtkWindowProbe::facts() const {
    WindowFacts facts;
    GtkWidget* widget = GTK_WIDGET(m_window);
    facts.scale_factor = gtk_widget_get_scale_factor(widget);
    facts.focused = gtk_window_is_active(m_window);
    // The bin child is the window's single content widget, and its allocation is relative to the
    // window; without a child the webview fields stay zero.
    if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(m_window))) {
        GtkAllocation allocation;
        gtk_widget_get_allocation(child, &allocation);
        facts.webview_position = {allocation.x, allocation.y};
        facts.webview_size = {allocation.width, allocation.height};
    }
    GtkSettings* settings = gtk_widget_get_settings(widget);
    gboolean prefer_dark = FALSE;
    gchar* theme_name = nullptr;
    // The theme name comes back as a newly allocated copy, freed below. Dark counts when the
    // setting prefers it or the name ends in a dark suffix, so "Adwaita-dark" is dark.
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme_name, nullptr);
    const std::string_view theme = theme_name ? theme_name : "";
    facts.dark_theme = prefer_dark || theme.ends_with("-dark") || theme.ends_with(":dark");
    g_free(theme_name);

    GdkWindow* window = gtk_widget_get_window(widget);
    if (!window) return facts;  // not realised yet: no place on a screen
    gdk_window_get_origin(window, &facts.inner_position.x, &facts.inner_position.y);
    GdkRectangle frame;
    gdk_window_get_frame_extents(window, &frame);
    facts.outer_position = {frame.x, frame.y};
    facts.outer_size = {frame.width, frame.height};
    const GdkWindowState state = gdk_window_get_state(window);
    facts.fullscreen = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    facts.minimized = (state & GDK_WINDOW_STATE_ICONIFIED) != 0;

    GdkDisplay* display = gdk_window_get_display(window);
    if (GdkSeat* seat = gdk_display_get_default_seat(display)) {
        if (GdkDevice* pointer = gdk_seat_get_pointer(seat))
            gdk_device_get_position(pointer, nullptr, &facts.cursor_position.x, &facts.cursor_position.y);
    }
    // Monitors are pushed in GDK's index order, so current_monitor and primary_monitor are
    // positions in facts.monitors; either stays -1 when no listed monitor matches.
    GdkMonitor* current = gdk_display_get_monitor_at_window(display, window);
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        GdkRectangle geometry;
        gdk_monitor_get_geometry(monitor, &geometry);
        const char* model = gdk_monitor_get_model(monitor);
        // A monitor with no model string gets an empty name, and GDK's integer scale is widened to
        // double.
        facts.monitors.push_back({model ? model : "",
                                  {geometry.x, geometry.y},
                                  {geometry.width, geometry.height},
                                  static_cast<double>(gdk_monitor_get_scale_factor(monitor))});
        if (monitor == current) facts.current_monitor = i;
        if (monitor == primary) facts.primary_monitor = i;
    }
    return facts;
}

}  // namespace stallwise::shell
