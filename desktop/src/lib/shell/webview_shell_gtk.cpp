#include "shell/webview_shell_gtk.h"

#include <cstdlib>
#include <memory>
#include <optional>

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include "acl/acl.h"
#include "config/build_config.h"
#include "http/ca_bundle.h"
#include "shell/asset_lookup.h"
#include "shell/bridge_message.h"
#include "shell/content_policy.h"
#include "platform/test_hooks.h"
#include "shell/host_name.h"
#include "shell/route_call.h"
#include "shell/window_probe_gtk.h"

namespace stallwise::shell {
namespace {

// The one shell of the process. Created before the main loop starts and
// never destroyed: the process ends from inside the loop.
struct Shell {
    ShellSetup setup;
    const dispatch::CommandBodies* commands = nullptr;
    WebKitWebContext* web_context = nullptr;
    WebKitUserContentManager* content_manager = nullptr;
    WebKitWebView* view = nullptr;
    GtkWindow* window = nullptr;
    std::unique_ptr<GtkWindowProbe> probe;
    bool automation = false;
};

// True for stallwise://localhost/… only.
bool is_embedded_uri(const char* uri) {
    if (!uri) return false;
    GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
    if (!parsed) return false;
    const char* scheme = g_uri_get_scheme(parsed);
    const char* host = g_uri_get_host(parsed);
    const bool embedded = scheme && host && kScheme == scheme && kHost == host && g_uri_get_port(parsed) == -1 &&
                          g_uri_get_userinfo(parsed) == nullptr;
    g_uri_unref(parsed);
    return embedded;
}

// ---- embedded content ---------------------------------------------------

void respond(WebKitURISchemeRequest* request, guint status, std::string_view mime, std::string body,
             const std::optional<std::string>& policy) {
    auto* owned = new std::string(std::move(body));
    GBytes* bytes = g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
    const auto length = static_cast<gint64>(g_bytes_get_size(bytes));
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
    webkit_uri_scheme_response_set_status(response, status, nullptr);

    const std::string mime_text(mime);
    // The content type goes into the headers (a separately set type is lost
    // once headers are set) and is set again afterwards (without it a
    // top-level load of a path without extension is dropped).
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_set_content_type(headers, mime_text.c_str(), nullptr);
    if (policy) soup_message_headers_append(headers, "Content-Security-Policy", policy->c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    webkit_uri_scheme_response_set_content_type(response, mime_text.c_str());

    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

std::span<const std::string_view> page_hashes(const ShellContext& context, std::string_view path) {
    for (const auto& page : context.page_script_hashes)
        if (page.path == path) return page.hashes;
    return {};
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
    const auto& context = static_cast<Shell*>(data)->setup.context;
    if (!is_embedded_uri(webkit_uri_scheme_request_get_uri(request))) {
        respond(request, 404, "text/plain", "Not found", std::nullopt);
        return;
    }
    const char* path = webkit_uri_scheme_request_get_path(request);
    const auto* entry = find_asset(context.assets, path ? path : "");
    if (!entry) {
        respond(request, 404, "text/plain", "Not found", std::nullopt);
        return;
    }
    auto bytes = decompress_asset(*entry);
    if (!bytes) {
        respond(request, 500, "text/plain", bytes.error(), std::nullopt);
        return;
    }
    const auto mime = mime_type_for(entry->path);
    std::optional<std::string> policy;
    if (mime == "text/html") {
        policy = context.content_policy;
        if (context.insert_script_sources) {
            // The shell injects no script into pages (the bridge is a user
            // script, outside the page's policy), so there are no nonces.
            PolicySources sources;
            sources.global_script_hashes = context.global_script_hashes;
            sources.page_script_hashes = page_hashes(context, entry->path);
            policy = compose_content_policy(context.content_policy, sources);
        }
    }
    respond(request, 200, mime, std::move(*bytes), policy);
}

// ---- IPC bridge -----------------------------------------------------------

void reject(WebKitScriptMessageReply* reply, const std::string& text) {
    // Arrives in the page as an Error; the bridge script turns it into the
    // plain string.
    webkit_script_message_reply_return_error_message(reply, text.c_str());
}

void resolve(WebKitScriptMessageReply* reply, JSCContext* js, const std::string& json_text) {
    JSCValue* value = jsc_value_new_string(js, json_text.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
}

// A posted string as UTF-8 bytes, held without a further copy.
std::shared_ptr<const GBytes> posted_text(JSCValue* value) {
    GBytes* bytes = jsc_value_to_string_as_bytes(value);
    if (!bytes) bytes = g_bytes_new(nullptr, 0);
    return {bytes, [](const GBytes* held) { g_bytes_unref(const_cast<GBytes*>(held)); }};
}

std::string_view view_of(const std::shared_ptr<const GBytes>& bytes) {
    gsize size = 0;
    const void* data = g_bytes_get_data(const_cast<GBytes*>(bytes.get()), &size);
    return {static_cast<const char*>(data), size};
}

// The message text, or the split form [message text, key, value text] the
// bridge script posts a cache document in.
tl::expected<BridgeCall, std::string> read_posted_call(JSCValue* message) {
    if (jsc_value_is_string(message)) {
        const auto text = posted_text(message);
        return parse_bridge_message(view_of(text));
    }
    const std::string not_json = "invalid IPC message: not JSON text";
    if (!jsc_value_is_array(message)) return tl::unexpected(not_json);
    JSCValue* length = jsc_value_object_get_property(message, "length");
    const bool three = jsc_value_is_number(length) && jsc_value_to_int32(length) == 3;
    g_object_unref(length);
    if (!three) return tl::unexpected(not_json);
    JSCValue* parts[3];
    bool strings = true;
    for (guint i = 0; i < 3; ++i) {
        parts[i] = jsc_value_object_get_property_at_index(message, i);
        strings = strings && jsc_value_is_string(parts[i]);
    }
    tl::expected<BridgeCall, std::string> call = tl::unexpected(not_json);
    if (strings) {
        // All three texts with their full length: a C string would end at a NUL.
        const auto text = posted_text(parts[0]);
        const auto key = posted_text(parts[1]);
        auto value = posted_text(parts[2]);
        const std::string_view value_text = view_of(value);
        call = parse_bridge_message(view_of(text),
                                    ipc::RawArgument{std::string(view_of(key)), value_text, std::move(value)});
    }
    for (JSCValue* part : parts) g_object_unref(part);
    return call;
}

gboolean on_bridge_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                           gpointer data) {
    auto* shell = static_cast<Shell*>(data);
    auto call = read_posted_call(message);
    // Only the embedded page in the main window is a local caller. Other
    // frames of that page share its origin (the policy admits no other).
    const acl::Caller caller{
        is_embedded_uri(webkit_web_view_get_uri(shell->view)) ? acl::Origin::Local : acl::Origin::Remote,
        shell->setup.context.window->label};

    // The answer may come later (task commands): keep the reply and the
    // script context it answers into until then.
    webkit_script_message_reply_ref(reply);
    JSCContext* js = JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)));
    auto answered = std::make_shared<bool>(false);
    dispatch::Reply send = [reply, js, answered](dispatch::Answer answer) {
        if (*answered) return;
        *answered = true;
        if (answer)
            resolve(reply, js, *answer);
        else
            reject(reply, answer.error());
        webkit_script_message_reply_unref(reply);
        g_object_unref(js);
    };
    route_call(std::move(call), caller, CallTargets{*shell->probe, *shell->commands, *shell->setup.runtime},
               std::move(send));
    return TRUE;
}

// ---- window and view ------------------------------------------------------

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
        auto* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        // The window shows the embedded UI and nothing else; about:blank is
        // where a fresh view (and a WebDriver session) starts.
        if (is_embedded_uri(uri) || (uri && std::string_view(uri) == "about:blank"))
            webkit_policy_decision_use(decision);
        else
            webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
        webkit_policy_decision_ignore(decision);  // one window only
        return TRUE;
    default:
        return FALSE;
    }
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

void on_window_destroy(GtkWidget*, gpointer) {
    // The program keeps nothing to flush (the page writes the cache after
    // every change); end at once, whatever worker tasks are still running.
    std::_Exit(0);
}

void on_view_close(WebKitWebView*, gpointer data) { gtk_widget_destroy(GTK_WIDGET(static_cast<Shell*>(data)->window)); }

WebKitWebView* on_automation_create_web_view(WebKitAutomationSession*, gpointer data) {
    return static_cast<Shell*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, config::kProductName);
    webkit_application_info_set_version(info, 0, 1, 0);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_web_view), data);
}

bool automation_requested() {
    // WebKitWebDriver starts the app with this (its own) variable set; only
    // test builds act on it.
    if constexpr (!config::kTestHooks) return false;
    const char* server = std::getenv("WEBKIT_INSPECTOR_SERVER");
    return server && *server;
}

// Dev and test builds talk to a local stand-in cloud whose certificate no
// public root vouches for. The HTTP client trusts it through its compiled-in
// CA; the webview keeps its own trust store, so without this it would refuse
// the stand-in's images (an uploaded logo). Release builds compile in no
// such certificate and skip this.
void trust_dev_server(WebKitWebContext* context) {
    const std::string_view pem = http::compiled_dev_server_certificate();
    if (pem.empty()) return;
    GError* error = nullptr;
    GTlsCertificate* certificate = g_tls_certificate_new_from_pem(pem.data(), static_cast<gssize>(pem.size()), &error);
    if (!certificate) {
        g_clear_error(&error);
        return;
    }
    webkit_web_context_allow_tls_certificate_for_host(context, certificate, host_name_of(config::kApiHost).c_str());
    g_object_unref(certificate);
}

std::string build(Shell& shell) {
    const auto& config = *shell.setup.context.window;

    shell.web_context = webkit_web_context_new();
    webkit_web_context_register_uri_scheme(shell.web_context, std::string(kScheme).c_str(), serve, &shell, nullptr);
    auto* security = webkit_web_context_get_security_manager(shell.web_context);
    webkit_security_manager_register_uri_scheme_as_secure(security, std::string(kScheme).c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, std::string(kScheme).c_str());
    trust_dev_server(shell.web_context);
    if (shell.automation) {
        webkit_web_context_set_automation_allowed(shell.web_context, TRUE);
        g_signal_connect(shell.web_context, "automation-started", G_CALLBACK(on_automation_started), &shell);
    }

    shell.content_manager = webkit_user_content_manager_new();
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(shell.content_manager,
                                                                                kBridgeHandlerName, nullptr))
        return "the IPC bridge could not be registered";
    g_signal_connect(shell.content_manager,
                     (std::string("script-message-with-reply-received::") + kBridgeHandlerName).c_str(),
                     G_CALLBACK(on_bridge_message), &shell);
    const std::string script(bridge_script());
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(shell.content_manager, user_script);
    webkit_user_script_unref(user_script);
    const auto probe = platform::page_probe_from_test_hook();
    if (probe) {
        WebKitUserScript* probe_script =
            webkit_user_script_new(probe->c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(shell.content_manager, probe_script);
        webkit_user_script_unref(probe_script);
    }

    shell.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", shell.web_context,
                                              "user-content-manager", shell.content_manager,
                                              "is-controlled-by-automation", shell.automation ? TRUE : FALSE, nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(shell.view);
    webkit_settings_set_enable_javascript(settings, TRUE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, std::string_view(config::kFlavour) != "release");
    if (probe) webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
    const GdkRGBA background{config.background.red / 255.0, config.background.green / 255.0,
                             config.background.blue / 255.0, config.background.alpha / 255.0};
    webkit_web_view_set_background_color(shell.view, &background);
    // No native file-drop handling: a file dropped on the page is the page's
    // own business, and the default of opening it as a document is refused
    // by the navigation policy. WebKitGTK binds no zoom hotkeys of its own.
    g_signal_connect(shell.view, "decide-policy", G_CALLBACK(on_decide_policy), &shell);
    g_signal_connect(shell.view, "create", G_CALLBACK(on_create), &shell);
    g_signal_connect(shell.view, "close", G_CALLBACK(on_view_close), &shell);

    shell.window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    shell.probe = std::make_unique<GtkWindowProbe>(shell.window);
    const std::string title(config.title);
    gtk_window_set_title(shell.window, title.c_str());
    gtk_window_set_default_size(shell.window, config.width, config.height);
    GdkGeometry hints{};
    hints.min_width = config.min_width;
    hints.min_height = config.min_height;
    auto hint_mask = GDK_HINT_MIN_SIZE;
    if (config.max_width > 0 && config.max_height > 0) {
        hints.max_width = config.max_width;
        hints.max_height = config.max_height;
        hint_mask = static_cast<GdkWindowHints>(hint_mask | GDK_HINT_MAX_SIZE);
    }
    gtk_window_set_geometry_hints(shell.window, nullptr, &hints, hint_mask);
    if (config.center) gtk_window_set_position(shell.window, GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(shell.window, config.resizable);
    gtk_window_set_decorated(shell.window, config.decorations);

    // The window's own background shows until the page paints.
    gtk_widget_set_name(GTK_WIDGET(shell.window), "stallwise-main");
    char css[96];
    std::snprintf(css, sizeof css, "#stallwise-main { background-color: rgba(%u, %u, %u, %.3f); }",
                  unsigned{config.background.red}, unsigned{config.background.green}, unsigned{config.background.blue},
                  config.background.alpha / 255.0);
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css, -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(shell.window)), GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);

    const auto& icon = shell.setup.context.window_icon_rgba;
    constexpr int kIcon = embedded::kWindowIconSize;
    if (icon.size() == static_cast<std::size_t>(kIcon * kIcon * 4)) {
        GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(icon.data(), GDK_COLORSPACE_RGB, TRUE, 8, kIcon, kIcon, kIcon * 4,
                                                     nullptr, nullptr);
        gtk_window_set_icon(shell.window, pixbuf);
        g_object_unref(pixbuf);
    }

    gtk_container_add(GTK_CONTAINER(shell.window), GTK_WIDGET(shell.view));
    g_signal_connect(shell.window, "destroy", G_CALLBACK(on_window_destroy), &shell);

    // Under WebDriver the session's first command navigates; loading the
    // start page as well would race it.
    if (!shell.automation) {
        std::string start = std::string(kScheme) + "://" + std::string(kHost) + "/" + std::string(config.url);
        webkit_web_view_load_uri(shell.view, start.c_str());
    }
    gtk_widget_show_all(GTK_WIDGET(shell.window));
    return {};
}

}  // namespace

std::string run_webview_shell(ShellSetup setup) {
    if (!setup.runtime || !setup.commands || !setup.context.window)
        return "the shell was set up without a runtime, commands or main window";
    if (!gtk_init_check(nullptr, nullptr)) return "cannot open the display";
    // The page is dark: what GTK draws for it (the drop-down list of a
    // select, a text field's suggestion list, the file choosers) follows.
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);

    static Shell* const shell = new Shell{};
    shell->setup = std::move(setup);
    shell->automation = automation_requested();
    shell->commands = &shell->setup.commands();
    if (auto error = build(*shell); !error.empty()) return error;
    gtk_main();
    // Only reached if something quit the loop without closing the window.
    std::_Exit(0);
}

}  // namespace stallwise::shell
