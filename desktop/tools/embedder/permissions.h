// Resolving the shell configuration's capabilities against the permission
// manifests into the table of allowed and denied shell operations.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "expected.h"

namespace stallwise::embedder {

// A permission manifest: one group of shell operations (or, with no
// operations, a manifest such as "core" that only names a default set made
// of other manifests' sets).
struct Manifest {
    std::string identifier;
    std::vector<std::string> operations;   // snake_case names
    std::vector<std::string> default_set;  // "allow-…", "deny-…" or "<manifest>:<permission>"
};

struct ResolvedGrant {
    std::string window;  // only local grants exist
    friend bool operator==(const ResolvedGrant&, const ResolvedGrant&) = default;
};

struct PermissionTable {
    std::vector<std::string> known;  // every "<group>|<operation>", sorted
    std::map<std::string, std::vector<ResolvedGrant>> allowed;
    std::map<std::string, std::vector<ResolvedGrant>> denied;
};

Expected<Manifest> parse_manifest(const nlohmann::json& document);

// Every *.json file of the folder, one manifest each.
Expected<std::vector<Manifest>> read_manifests(const std::filesystem::path& folder);

// Capabilities: [{ "identifier", "windows": [labels], "local": true,
// "permissions": ["<manifest>:<permission>" | "<manifest>:default", …] }].
Expected<PermissionTable> resolve_permissions(const std::vector<Manifest>& manifests,
                                              const nlohmann::json& capabilities);

}  // namespace stallwise::embedder
