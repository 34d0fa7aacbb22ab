// Writing the generated C++ sources that define the symbols of
// context/embedded.h, context/app_context.h and acl/permission_table.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "assets.h"
#include "expected.h"
#include "permissions.h"
#include "shell_config.h"

namespace stallwise::embedder {

struct EmbeddedAssets {
    std::vector<AssetFile> files;
    std::vector<std::string> compressed;  // one per file, same order
    std::vector<std::uint8_t> icon_rgba;
    int icon_size = 32;
};

// A C++ string literal holding exactly these bytes.
std::string cpp_string_literal(std::string_view bytes);

std::string generate_assets_source(const EmbeddedAssets& assets);
std::string generate_context_source(const ShellConfig& config);
std::string generate_permissions_source(const PermissionTable& table);

// Writes only when the content differs, so that an unchanged output keeps
// its time stamp and nothing downstream rebuilds.
Expected<void> write_if_changed(const std::filesystem::path& file, std::string_view content);

}  // namespace stallwise::embedder
