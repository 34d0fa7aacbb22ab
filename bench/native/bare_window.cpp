// The baseline for the cold-start figure: a bare GTK window with a WebKitGTK
// view and nothing else, driven by WebKitWebDriver exactly as the app is
// (same automation handshake), so the two figures differ only by what the
// app itself does. It loads no page itself: the benchmark navigates.
#include <cstdlib>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

WebKitWebView* g_view = nullptr;

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer) { return g_view; }

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "bare-window");
    webkit_application_info_set_version(info, 1, 0, 0);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), nullptr);
}

void on_close(WebKitWebView*, gpointer window) { gtk_widget_destroy(GTK_WIDGET(window)); }

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    WebKitWebContext* context = webkit_web_context_get_default();
    const char* inspector = std::getenv("WEBKIT_INSPECTOR_SERVER");
    const bool automated = inspector && *inspector;
    if (automated) {
        webkit_web_context_set_automation_allowed(context, TRUE);
        g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), nullptr);
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1440, 900);
    g_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "is-controlled-by-automation",
                                          automated ? TRUE : FALSE, nullptr));
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(g_view));
    g_signal_connect(g_view, "close", G_CALLBACK(on_close), window);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    // Launched directly (no WebDriver) the benchmark reads the page's console
    // (WebKit writes it to stderr), as it does with the app's page probe.
    webkit_settings_set_enable_write_console_messages_to_stdout(webkit_web_view_get_settings(g_view), TRUE);
    if (!automated && argc > 1) webkit_web_view_load_uri(g_view, argv[1]);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
