// The shell configuration (desktop/shell-config.json) as the embedder reads it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "expected.h"

namespace stallwise::embedder {

struct WindowSettings {
    std::string label, url, title;
    bool create = true;
    int width = 0, height = 0, min_width = 0, min_height = 0, max_width = 0, max_height = 0;
    bool center = false, resizable = true, maximizable = true, minimizable = true, closable = true;
    bool visible = true, focus = true, focusable = true, maximized = false, fullscreen = false;
    bool decorations = true, shadow = true, transparent = false, always_on_top = false, always_on_bottom = false;
    bool visible_on_all_workspaces = false, skip_taskbar = false, content_protected = false;
    std::uint8_t background[4] = {255, 255, 255, 255};
    bool drag_drop = false, zoom_hotkeys = false, incognito = false, javascript = true, autofill = true;
};

struct PackageSettings {
    std::string name, version, authors, description, package_name;
};

struct ShellConfig {
    std::string product_name, version, identifier, csp, dev_url;
    bool insert_script_sources = true, freeze_prototype = false, asset_protocol = false;
    PackageSettings package;
    std::vector<std::string> icons;
    std::vector<WindowSettings> windows;
    nlohmann::json capabilities;  // resolved by the permission step
};

// A host name, IPv4 or bracketed IPv6 address, with an optional port: the
// only form that may go into the policy text, so that a configured host can
// never add a directive or a source of its own.
bool is_valid_api_host(std::string_view host);

// Parses the configuration text and puts the API host into the policy in
// place of "${STALLWISE_API_HOST}".
Expected<ShellConfig> parse_shell_config(std::string_view text, std::string_view api_host,
                                         std::string_view identifier);

}  // namespace stallwise::embedder
