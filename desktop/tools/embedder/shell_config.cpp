/*
 * Turns the shell configuration text into a ShellConfig, stopping at the first problem with a
 * message that names it. The API host is checked first. Then each required setting is read through
 * member and the STALLWISE_READ macro, which report the key that is missing or mistyped. The host
 * is put in place of its placeholder in the policy text, and any other placeholder is refused.
 * Each window goes through parse_window, which holds the fixed settings, colour and size rules,
 * and windows whose labels repeat are refused.
 */
#include "shell_config.h"

#include <cctype>

namespace stallwise::embedder {

using nlohmann::json;

namespace {

// This is the only placeholder the policy text may hold; any "${" left after substitution is an
// error.
constexpr std::string_view kHostPlaceholder = "${STALLWISE_API_HOST}";

// Typed member access that names the member in the error.
template <typename T>
Expected<T> member(const json& object, const char* key) {
    auto it = object.find(key);
    // A missing key and a value that get<T> cannot convert give separate errors, both naming the
    // key; for example {"productName": 1} yields "setting "productName" has the wrong type".
    if (it == object.end()) return failure(std::string("missing setting \"") + key + "\"");
    try {
        return it->get<T>();
    } catch (const json::exception&) {
        return failure(std::string("setting \"") + key + "\" has the wrong type");
    }
}

// Returns four bytes, with alpha at 255 unless "#rrggbbaa" gives it; "#09090f" becomes {9, 9, 15,
// 255}.
Expected<std::vector<std::uint8_t>> parse_colour(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return failure("colour \"" + text + "\" is not #rrggbb or #rrggbbaa");
    std::vector<std::uint8_t> rgba{0, 0, 0, 255};
    // i visits 1, 3, 5 (and 7) while c fills channels 0 to 3; the length is odd, so text[i + 1] is
    // always in range.
    for (std::size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        // Both digits are checked before stoi, because stoi stops quietly at a non-hex character
        // and would accept "0g" as 0. The cast to unsigned char keeps isxdigit defined for bytes
        // above 127.
        if (!std::isxdigit(static_cast<unsigned char>(text[i])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
            return failure("colour \"" + text + "\" is not #rrggbb or #rrggbbaa");
        rgba[c] = static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16));
    }
    return rgba;
}

// Window settings that every window of this shell has and that nothing
// changes: a configuration asking for another value is refused here rather
// than silently built into a window that does not honour it.
struct FixedSetting {
    const char* key;
    bool value;
};
// Every key listed here must be present in every window and must equal its value; adding an entry
// makes configurations without that key fail.
constexpr FixedSetting kFixedWindowSettings[] = {
    {"create", true},          {"visible", true},
    {"focus", true},           {"focusable", true},
    {"maximized", false},      {"fullscreen", false},
    {"shadow", true},          {"transparent", false},
    {"alwaysOnBottom", false}, {"visibleOnAllWorkspaces", false},
    {"skipTaskbar", false},    {"contentProtected", false},
    {"dragDrop", false},       {"zoomHotkeys", false},
    {"incognito", false},      {"javascript", true},
    {"autofill", true},
};

// Returns from the enclosing function, so it is only usable where the return type accepts
// failure(...). The do/while wrapper makes it one statement, which lets the unbraced if lines
// below use it.
#define STALLWISE_READ(target, object, key, type)    \
    do {                                             \
        auto value_ = member<type>(object, key);     \
        if (!value_) return failure(value_.error()); \
        target = *value_;                            \
    } while (false)

Expected<WindowSettings> parse_window(const json& object) {
    if (!object.is_object()) return failure("a window entry is not an object");
    WindowSettings w;
    STALLWISE_READ(w.label, object, "label", std::string);
    STALLWISE_READ(w.url, object, "url", std::string);
    STALLWISE_READ(w.title, object, "title", std::string);
    STALLWISE_READ(w.width, object, "width", int);
    STALLWISE_READ(w.height, object, "height", int);
    STALLWISE_READ(w.min_width, object, "minWidth", int);
    STALLWISE_READ(w.min_height, object, "minHeight", int);
    // maxWidth and maxHeight are optional; when absent they stay 0.
    if (object.contains("maxWidth")) STALLWISE_READ(w.max_width, object, "maxWidth", int);
    if (object.contains("maxHeight")) STALLWISE_READ(w.max_height, object, "maxHeight", int);
    STALLWISE_READ(w.center, object, "center", bool);
    STALLWISE_READ(w.resizable, object, "resizable", bool);
    STALLWISE_READ(w.maximizable, object, "maximizable", bool);
    STALLWISE_READ(w.minimizable, object, "minimizable", bool);
    STALLWISE_READ(w.closable, object, "closable", bool);
    STALLWISE_READ(w.decorations, object, "decorations", bool);
    STALLWISE_READ(w.always_on_top, object, "alwaysOnTop", bool);
    for (const FixedSetting& fixed : kFixedWindowSettings) {
        // The starting value does not matter: a missing key already fails inside the read.
        bool value = false;
        STALLWISE_READ(value, object, fixed.key, bool);
        if (value != fixed.value)
            return failure(std::string("setting \"") + fixed.key + "\" must be " + (fixed.value ? "true" : "false") +
                           ": this shell gives every window that value");
    }
    std::string colour;
    STALLWISE_READ(colour, object, "backgroundColor", std::string);
    auto rgba = parse_colour(colour);
    if (!rgba) return failure(rgba.error());
    for (std::size_t i = 0; i < 4; ++i) w.background[i] = (*rgba)[i];
    // Reads happen first, so a missing or mistyped key is reported before an empty label or a bad
    // size.
    if (w.label.empty()) return failure("a window has an empty label");
    // Width and height must be positive, while minimums and maximums may be 0, which is what an
    // absent maximum holds.
    if (w.width <= 0 || w.height <= 0 || w.min_width < 0 || w.min_height < 0 || w.max_width < 0 || w.max_height < 0)
        return failure("window \"" + w.label + "\" has a size out of range");
    return w;
}

}  // namespace

// Two forms are accepted: a bracketed address whose inside holds only hex digits, ':' and '.', or
// a name of letters, digits, '.' and '-' that does not start with '.' or '-'. Either may end in
// ":port" with 1 to 5 digits, valued from 1 to 65535.
bool is_valid_api_host(std::string_view host) {
    if (host.empty()) return false;
    std::size_t port_at = std::string_view::npos;
    if (host.front() == '[') {
        const std::size_t close = host.find(']');
        // "[]" is refused (close == 1), as is a missing ']'.
        if (close == std::string_view::npos || close == 1) return false;
        for (char c : host.substr(1, close - 1))
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
        if (close + 1 == host.size()) return true;
        if (host[close + 1] != ':') return false;
        port_at = close + 2;
    } else {
        // Only the first colon splits name from port, so in "x:80:80" the port is "80:80" and
        // fails the digit check.
        const std::size_t colon = host.find(':');
        const std::string_view name = host.substr(0, colon);
        if (name.empty() || name.front() == '.' || name.front() == '-') return false;
        for (char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
        if (colon == std::string_view::npos) return true;
        port_at = colon + 1;
    }
    const std::string_view port = host.substr(port_at);
    // The five-digit limit keeps stoi inside int range; "x:65536" passes this and the digit check
    // but fails the range test.
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    const int number = std::stoi(std::string(port));
    return number >= 1 && number <= 65535;
}

Expected<ShellConfig> parse_shell_config(std::string_view text, std::string_view api_host,
                                         std::string_view identifier) {
    // The host is checked before anything else because it is pasted unchanged into the policy
    // text.
    if (!is_valid_api_host(api_host))
        return failure("API host \"" + std::string(api_host) +
                       "\" is not a host name or address with an optional port");
    if (identifier.empty()) return failure("the application identifier is empty");
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& error) {
        return failure(std::string("shell configuration is not valid JSON: ") + error.what());
    }
    if (!root.is_object()) return failure("shell configuration is not a JSON object");

    ShellConfig config;
    // The identifier comes from the caller, not from the configuration text.
    config.identifier = identifier;
    STALLWISE_READ(config.product_name, root, "productName", std::string);
    STALLWISE_READ(config.version, root, "version", std::string);

    json package, build, bundle, security;
    STALLWISE_READ(package, root, "package", json);
    STALLWISE_READ(config.package.name, package, "name", std::string);
    STALLWISE_READ(config.package.version, package, "version", std::string);
    STALLWISE_READ(config.package.authors, package, "authors", std::string);
    STALLWISE_READ(config.package.description, package, "description", std::string);
    STALLWISE_READ(config.package.package_name, package, "packageName", std::string);
    STALLWISE_READ(build, root, "build", json);
    STALLWISE_READ(bundle, root, "bundle", json);
    STALLWISE_READ(config.icons, bundle, "icons", std::vector<std::string>);
    STALLWISE_READ(security, root, "security", json);
    STALLWISE_READ(config.csp, security, "csp", std::string);
    STALLWISE_READ(config.insert_script_sources, security, "insertScriptSources", bool);
    STALLWISE_READ(config.freeze_prototype, security, "freezePrototype", bool);
    STALLWISE_READ(config.asset_protocol, security, "assetProtocol", bool);

    // The search restarts from the front after each replacement. This ends because a valid host
    // holds no '$' and so cannot bring back the placeholder.
    for (std::size_t at; (at = config.csp.find(kHostPlaceholder)) != std::string::npos;)
        config.csp.replace(at, kHostPlaceholder.size(), api_host);
    if (config.csp.find("${") != std::string::npos)
        return failure("the policy text holds a placeholder other than " + std::string(kHostPlaceholder));

    json windows;
    STALLWISE_READ(windows, root, "windows", json);
    if (!windows.is_array() || windows.empty()) return failure("\"windows\" must list at least one window");
    for (const json& entry : windows) {
        auto window = parse_window(entry);
        if (!window) return failure(window.error());
        // Each window is compared with those already accepted, so the error names the first label
        // that repeats.
        for (const WindowSettings& other : config.windows)
            if (other.label == window->label) return failure("two windows share the label \"" + other.label + "\"");
        config.windows.push_back(std::move(*window));
    }
    // Any JSON value is accepted here.
    STALLWISE_READ(config.capabilities, root, "capabilities", json);
    return config;
}

#undef STALLWISE_READ

}  // namespace stallwise::embedder
