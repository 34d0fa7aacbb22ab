/*
 * Reads JSON permission manifests from a folder and turns the shell's capabilities into a
 * permission table. Each manifest names its operations and a default set. A capability lists
 * permission references such as "fs:allow-read-file" and the windows they apply to. Resolver
 * expands each reference, recursing through default sets and refusing cycles, into allow or deny
 * entries keyed "manifest|operation". resolve_permissions then files each window under that key in
 * the allowed or denied map, while every defined operation is listed in the sorted known list.
 */
#include "permissions.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace stallwise::embedder {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Accepts only non-empty text of lower-case ASCII letters, digits and '_', plus '-' when allowed,
// so "fs-read" passes with hyphens allowed but "Fs" never does.
bool is_name(const std::string& text, bool allow_hyphen) {
    if (text.empty()) return false;
    return std::all_of(text.begin(), text.end(), [&](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || (allow_hyphen && c == '-');
    });
}

// One resolved permission: whether it allows or denies, and its "manifest|operation" key.
struct Entry {
    bool allow;
    std::string key;
};

// Holds pointers into the manifest vector it was built from, so that vector must outlive the
// resolver and stay unchanged.
class Resolver {
public:
    // Identifiers are unique here because read_manifests rejects duplicates before resolution.
    explicit Resolver(const std::vector<Manifest>& manifests) {
        for (const Manifest& m : manifests) m_manifests[m.identifier] = &m;
    }

    // Expands "<manifest>:<permission>" into allow and deny entries.
    Expected<std::vector<Entry>> expand(const std::string& reference) {
        // Splits at the first colon: "fs:allow-read" gives manifest "fs" and permission
        // "allow-read".
        const std::size_t colon = reference.find(':');
        if (colon == std::string::npos) return failure("permission \"" + reference + "\" names no manifest");
        return expand_in(reference.substr(0, colon), reference.substr(colon + 1));
    }

private:
    Expected<std::vector<Entry>> expand_in(const std::string& manifest_id, const std::string& permission) {
        auto it = m_manifests.find(manifest_id);
        if (it == m_manifests.end()) return failure("no permission manifest \"" + manifest_id + "\"");
        const Manifest& manifest = *it->second;
        const std::string full = manifest_id + ":" + permission;
        // "default" expands every item of the manifest's default set, concatenating their entries
        // in order.
        if (permission == "default") {
            // m_expanding holds the sets currently being expanded, so a:default reaching b:default
            // reaching a:default fails. A set reused in separate branches is fine because it is
            // erased once finished.
            if (!m_expanding.insert(full).second) return failure("permission set \"" + full + "\" includes itself");
            std::vector<Entry> entries;
            for (const std::string& item : manifest.default_set) {
                // Items without a colon refer to the same manifest, while items with one are
                // resolved against the manifest they name.
                auto expanded = item.find(':') == std::string::npos ? expand_in(manifest_id, item) : expand(item);
                if (!expanded) return expanded;
                entries.insert(entries.end(), expanded->begin(), expanded->end());
            }
            m_expanding.erase(full);
            return entries;
        }
        for (const bool allow : {true, false}) {
            const std::string prefix = allow ? "allow-" : "deny-";
            if (!permission.starts_with(prefix)) continue;
            // "allow-read-file" becomes operation "read_file", since hyphens are turned into
            // underscores to match the snake_case operation names.
            std::string operation = permission.substr(prefix.size());
            std::replace(operation.begin(), operation.end(), '-', '_');
            // A well-formed prefix with an unknown operation leaves the loop and falls through to
            // the failure below.
            if (std::find(manifest.operations.begin(), manifest.operations.end(), operation) ==
                manifest.operations.end())
                break;
            return std::vector<Entry>{{allow, manifest_id + "|" + operation}};
        }
        // Reached for names with neither prefix and for prefixed names whose operation the
        // manifest lacks.
        return failure("manifest \"" + manifest_id + "\" defines no permission \"" + permission + "\"");
    }

    std::map<std::string, const Manifest*> m_manifests;
    std::set<std::string> m_expanding;
};

// A missing key gives an empty list. A value that is not an array, or any element that is not a
// string, is a failure.
Expected<std::vector<std::string>> string_list(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return std::vector<std::string>{};
    if (!it->is_array()) return failure(std::string("\"") + key + "\" is not a list");
    std::vector<std::string> items;
    for (const json& item : *it) {
        if (!item.is_string()) return failure(std::string("\"") + key + "\" holds a value that is not text");
        items.push_back(item.get<std::string>());
    }
    return items;
}

}  // namespace

// The identifier may use hyphens but operations may not. Operations must be unique, while
// default-set items are only checked when a capability expands them.
Expected<Manifest> parse_manifest(const json& document) {
    if (!document.is_object() || !document.contains("identifier") || !document["identifier"].is_string())
        return failure("a permission manifest has no identifier");
    Manifest manifest;
    manifest.identifier = document["identifier"].get<std::string>();
    if (!is_name(manifest.identifier, true))
        return failure("manifest identifier \"" + manifest.identifier + "\" is not lower-case letters, digits, _ or -");
    auto operations = string_list(document, "operations");
    if (!operations) return failure(manifest.identifier + ": " + operations.error());
    auto default_set = string_list(document, "default");
    if (!default_set) return failure(manifest.identifier + ": " + default_set.error());
    manifest.operations = std::move(*operations);
    manifest.default_set = std::move(*default_set);
    std::set<std::string> seen;
    for (const std::string& operation : manifest.operations) {
        if (!is_name(operation, false))
            return failure(manifest.identifier + ": operation \"" + operation + "\" is not a snake_case name");
        if (!seen.insert(operation).second)
            return failure(manifest.identifier + ": operation \"" + operation + "\" is listed twice");
    }
    return manifest;
}

// Only the folder's direct ".json" entries are read, and they are sorted by path so that the
// resulting order and any duplicate report do not depend on listing order.
Expected<std::vector<Manifest>> read_manifests(const fs::path& folder) {
    std::error_code error;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".json") files.push_back(it->path());
    if (error) return failure("cannot list " + folder.string() + ": " + error.message());
    std::sort(files.begin(), files.end());
    std::vector<Manifest> manifests;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // The stream state is checked after the whole read, so both an unopenable file and a
        // failed read end up here.
        if (!in) return failure("cannot read " + file.string());
        json document;
        try {
            document = json::parse(text.str());
        } catch (const json::exception& parse_error) {
            return failure(file.string() + " is not valid JSON: " + parse_error.what());
        }
        auto manifest = parse_manifest(document);
        if (!manifest) return failure(file.string() + ": " + manifest.error());
        // Identifiers must be unique across files because the resolver looks manifests up by
        // identifier.
        for (const Manifest& other : manifests)
            if (other.identifier == manifest->identifier)
                return failure("two permission manifests are named \"" + other.identifier + "\"");
        manifests.push_back(std::move(*manifest));
    }
    return manifests;
}

// Known operations come from every manifest whether or not any capability grants them, and they
// are sorted, so "fs|read" precedes "net|get".
Expected<PermissionTable> resolve_permissions(const std::vector<Manifest>& manifests, const json& capabilities) {
    PermissionTable table;
    for (const Manifest& manifest : manifests)
        for (const std::string& operation : manifest.operations)
            table.known.push_back(manifest.identifier + "|" + operation);
    std::sort(table.known.begin(), table.known.end());

    if (!capabilities.is_array()) return failure("\"capabilities\" is not a list");
    Resolver resolver(manifests);
    for (const json& capability : capabilities) {
        if (!capability.is_object()) return failure("a capability is not an object");
        // The identifier only labels error messages, and "(unnamed)" stands in when it is absent.
        const std::string name = capability.value("identifier", std::string("(unnamed)"));
        auto windows = string_list(capability, "windows");
        auto permissions = string_list(capability, "permissions");
        if (!windows) return failure("capability " + name + ": " + windows.error());
        if (!permissions) return failure("capability " + name + ": " + permissions.error());
        // Only the application's own content can hold a grant: a remote
        // address or a window pattern would widen who may call the shell.
        if (capability.contains("remote")) return failure("capability " + name + ": remote origins are not supported");
        // "local" must be exactly the JSON value true, not merely present.
        if (!capability.contains("local") || capability["local"] != true)
            return failure("capability " + name + ": only local capabilities are supported (\"local\": true)");
        if (windows->empty()) return failure("capability " + name + " names no window");
        // Window labels must be non-empty and free of the glob characters '*', '?' and '['.
        for (const std::string& window : *windows)
            if (window.empty() || window.find_first_of("*?[") != std::string::npos)
                return failure("capability " + name + ": window \"" + window + "\" is not a plain label");
        for (const std::string& reference : *permissions) {
            auto entries = resolver.expand(reference);
            if (!entries) return failure("capability " + name + ": " + entries.error());
            for (const Entry& entry : *entries) {
                // The same key can gain entries in both maps when different references allow and
                // deny it.
                auto& grants = (entry.allow ? table.allowed : table.denied)[entry.key];
                // Windows are added at most once per key, so capabilities that repeat a grant
                // merge rather than duplicate it, and first-seen order is kept.
                for (const std::string& window : *windows)
                    if (std::find(grants.begin(), grants.end(), ResolvedGrant{window}) == grants.end())
                        grants.push_back({window});
            }
        }
    }
    return table;
}

}  // namespace stallwise::embedder
