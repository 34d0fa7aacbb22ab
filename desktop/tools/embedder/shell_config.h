// The shell configuration (desktop/shell-config.json) as the embedder reads it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "expected.h"

namespace stallwise::embedder {

// The settings the shell reads of a window; the others are fixed (the
// configuration must give them the value every window of this shell has).
struct WindowSettings {
    std::string label, url, title;
    int width = 0, height = 0, min_width = 0, min_height = 0, max_width = 0, max_height = 0;
    bool center = false, resizable = true, maximizable = true, minimizable = true, closable = true;
    bool decorations = true, always_on_top = false;
    std::uint8_t background[4] = {255, 255, 255, 255};
};

struct PackageSettings {
    std::string name, version, authors, description, package_name;
};

struct ShellConfig {
    std::string product_name, version, identifier, csp;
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
Expected<ShellConfig> parse_shell_config(std::string_view text, std::string_view api_host, std::string_view identifier);

}  // namespace stallwise::embedder
