// The compiled-in application configuration, generated at build time from
// desktop/shell-config.json (with the cloud API host and the application
// identifier of the build). Constant for the life of the process.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace stallwise::context {

struct Rgba {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t alpha;
};

// One window the shell creates. Sizes are logical pixels; a maximum of 0
// means none. The settings the configuration fixes (visible, focusable, not
// transparent, no native file drop, …) are checked when the program is built
// and are not carried here.
struct WindowConfig {
    std::string_view label;  // permissions are granted by this label
    std::string_view url;    // an embedded page, relative to the asset root
    std::string_view title;
    int width;
    int height;
    int min_width;
    int min_height;
    int max_width;
    int max_height;
    bool center;
    bool resizable;
    bool maximizable;
    bool minimizable;
    bool closable;
    bool decorations;
    bool always_on_top;
    Rgba background;
};

struct PackageInfo {
    std::string_view name;
    std::string_view version;
    std::string_view authors;
    std::string_view description;
    std::string_view package_name;
};

struct AppConfig {
    std::string_view product_name;
    std::string_view version;
    std::string_view identifier;
    // The policy of every served page before the shell adds its script-src.
    std::string_view content_security_policy;
    // The shell may add nonces and hashes to script-src and style-src.
    bool insert_script_sources;
    bool freeze_prototype;
    bool asset_protocol;
};

extern const AppConfig kAppConfig;
extern const PackageInfo kPackage;
extern const std::span<const WindowConfig> kWindows;
// Packaging icons, paths relative to desktop/.
extern const std::span<const std::string_view> kBundleIcons;

// The window of that label, or nullptr.
const WindowConfig* find_window(std::string_view label);

}  // namespace stallwise::context
