#include "codegen.h"

#include <fstream>
#include <sstream>

namespace stallwise::embedder {

namespace {

constexpr std::string_view kBanner =
    "// Generated at build time by stallwise_embedder. Do not edit: change the\n"
    "// sources it was made from and rebuild.\n";

const char* boolean(bool value) { return value ? "true" : "false"; }

void write_byte_array(std::ostringstream& out, std::string_view name, const std::uint8_t* bytes, std::size_t size) {
    out << "alignas(16) const std::uint8_t " << name << "[" << size << "] = {";
    for (std::size_t i = 0; i < size; ++i) {
        if (i % 24 == 0) out << "\n";
        out << static_cast<unsigned>(bytes[i]) << ",";
    }
    out << "\n};\n";
}

void write_string_views(std::ostringstream& out, std::string_view name, const std::vector<std::string>& items) {
    if (items.empty()) return;
    out << "const std::string_view " << name << "[] = {\n";
    for (const std::string& item : items) out << "    " << cpp_string_literal(item) << ",\n";
    out << "};\n";
}

}  // namespace

std::string cpp_string_literal(std::string_view bytes) {
    static constexpr char kOctal[] = "01234567";
    std::string literal = "\"";
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\' && c != '?') {
            literal += c;
        } else {
            // Three octal digits always end the escape, whatever follows.
            literal += '\\';
            literal += kOctal[(byte >> 6) & 7];
            literal += kOctal[(byte >> 3) & 7];
            literal += kOctal[byte & 7];
        }
    }
    literal += '"';
    // Lengths come from the literal's size, so embedded NULs are kept.
    return "std::string_view{" + literal + ", " + std::to_string(bytes.size()) + "}";
}

std::string generate_assets_source(const EmbeddedAssets& assets) {
    std::ostringstream out;
    out << kBanner << "#include \"context/embedded.h\"\n\nnamespace stallwise::embedded {\n\nnamespace {\n\n";
    for (std::size_t i = 0; i < assets.files.size(); ++i) {
        const std::string& data = assets.compressed[i];
        out << "// asset " << i << ": " << assets.files[i].bytes.size() << " bytes\n";
        write_byte_array(out, "kAsset" + std::to_string(i), reinterpret_cast<const std::uint8_t*>(data.data()),
                         data.size());
    }
    out << "\nconst AssetEntry kAssetTable[] = {\n";
    for (std::size_t i = 0; i < assets.files.size(); ++i)
        out << "    {" << cpp_string_literal(assets.files[i].path) << ", kAsset" << i << ", sizeof kAsset" << i << ", "
            << assets.files[i].bytes.size() << "},\n";
    out << "};\n\n";

    const std::vector<std::string> global = global_script_hashes(assets.files);
    write_string_views(out, "kGlobalHashTable", global);

    std::vector<std::pair<std::string, std::vector<std::string>>> pages;
    for (const AssetFile& file : assets.files)
        if (is_html_page(file.path)) pages.emplace_back(file.path, inline_script_hashes(file.bytes));
    for (std::size_t i = 0; i < pages.size(); ++i)
        write_string_views(out, "kPageHashes" + std::to_string(i), pages[i].second);
    if (!pages.empty()) {
        out << "const PageScriptHashes kPageHashTable[] = {\n";
        for (std::size_t i = 0; i < pages.size(); ++i) {
            out << "    {" << cpp_string_literal(pages[i].first) << ", ";
            if (pages[i].second.empty())
                out << "{}";
            else
                out << "kPageHashes" << i;
            out << "},\n";
        }
        out << "};\n";
    }
    write_byte_array(out, "kIconBytes", assets.icon_rgba.data(), assets.icon_rgba.size());
    out << "\n}  // namespace\n\n";

    out << "const std::span<const AssetEntry> kAssets{" << (assets.files.empty() ? "" : "kAssetTable") << "};\n";
    out << "const std::span<const std::string_view> kGlobalScriptHashes{" << (global.empty() ? "" : "kGlobalHashTable")
        << "};\n";
    out << "const std::span<const PageScriptHashes> kPageScriptHashes{" << (pages.empty() ? "" : "kPageHashTable")
        << "};\n";
    out << "const std::span<const std::uint8_t> kWindowIconRgba{kIconBytes};\n";
    out << "\n}  // namespace stallwise::embedded\n";
    return out.str();
}

std::string generate_context_source(const ShellConfig& config) {
    std::ostringstream out;
    out << kBanner << "#include \"context/app_context.h\"\n\nnamespace stallwise::context {\n\nnamespace {\n\n";
    out << "const WindowConfig kWindowTable[] = {\n";
    for (const WindowSettings& w : config.windows) {
        out << "    {\n"
            << "        .label = " << cpp_string_literal(w.label) << ",\n"
            << "        .url = " << cpp_string_literal(w.url) << ",\n"
            << "        .title = " << cpp_string_literal(w.title) << ",\n"
            << "        .width = " << w.width << ",\n"
            << "        .height = " << w.height << ",\n"
            << "        .min_width = " << w.min_width << ",\n"
            << "        .min_height = " << w.min_height << ",\n"
            << "        .max_width = " << w.max_width << ",\n"
            << "        .max_height = " << w.max_height << ",\n"
            << "        .center = " << boolean(w.center) << ",\n"
            << "        .resizable = " << boolean(w.resizable) << ",\n"
            << "        .maximizable = " << boolean(w.maximizable) << ",\n"
            << "        .minimizable = " << boolean(w.minimizable) << ",\n"
            << "        .closable = " << boolean(w.closable) << ",\n"
            << "        .decorations = " << boolean(w.decorations) << ",\n"
            << "        .always_on_top = " << boolean(w.always_on_top) << ",\n"
            << "        .background = {" << unsigned{w.background[0]} << ", " << unsigned{w.background[1]} << ", "
            << unsigned{w.background[2]} << ", " << unsigned{w.background[3]} << "},\n"
            << "    },\n";
    }
    out << "};\n\n";
    write_string_views(out, "kIconTable", config.icons);
    out << "\n}  // namespace\n\n";
    out << "const AppConfig kAppConfig{\n"
        << "    .product_name = " << cpp_string_literal(config.product_name) << ",\n"
        << "    .version = " << cpp_string_literal(config.version) << ",\n"
        << "    .identifier = " << cpp_string_literal(config.identifier) << ",\n"
        << "    .content_security_policy = " << cpp_string_literal(config.csp) << ",\n"
        << "    .insert_script_sources = " << boolean(config.insert_script_sources) << ",\n"
        << "    .freeze_prototype = " << boolean(config.freeze_prototype) << ",\n"
        << "    .asset_protocol = " << boolean(config.asset_protocol) << ",\n"
        << "};\n\n";
    out << "const PackageInfo kPackage{\n"
        << "    .name = " << cpp_string_literal(config.package.name) << ",\n"
        << "    .version = " << cpp_string_literal(config.package.version) << ",\n"
        << "    .authors = " << cpp_string_literal(config.package.authors) << ",\n"
        << "    .description = " << cpp_string_literal(config.package.description) << ",\n"
        << "    .package_name = " << cpp_string_literal(config.package.package_name) << ",\n"
        << "};\n\n";
    out << "const std::span<const WindowConfig> kWindows{kWindowTable};\n";
    out << "const std::span<const std::string_view> kBundleIcons{" << (config.icons.empty() ? "" : "kIconTable")
        << "};\n";
    out << "\n}  // namespace stallwise::context\n";
    return out.str();
}

std::string generate_permissions_source(const PermissionTable& table) {
    std::ostringstream out;
    out << kBanner << "#include \"acl/permission_table.h\"\n\nnamespace stallwise::acl {\n\nnamespace {\n\n";
    write_string_views(out, "kKnownTable", table.known);
    auto write_grants = [&](const std::map<std::string, std::vector<ResolvedGrant>>& entries, std::string_view name) {
        std::size_t i = 0;
        for (const auto& [key, grants] : entries) {
            out << "const Grant " << name << "Grants" << i++ << "[] = {";
            for (const ResolvedGrant& grant : grants)
                out << "{Origin::Local, " << cpp_string_literal(grant.window) << "}, ";
            out << "};\n";
        }
        if (entries.empty()) return;
        out << "const OperationGrants " << name << "Table[] = {\n";
        i = 0;
        for (const auto& [key, grants] : entries)
            out << "    {" << cpp_string_literal(key) << ", " << name << "Grants" << i++ << "},\n";
        out << "};\n\n";
    };
    write_grants(table.allowed, "kAllowed");
    write_grants(table.denied, "kDenied");
    out << "}  // namespace\n\n";
    out << "const std::span<const std::string_view> kKnownOperations{" << (table.known.empty() ? "" : "kKnownTable")
        << "};\n";
    out << "const std::span<const OperationGrants> kAllowedOperations{"
        << (table.allowed.empty() ? "" : "kAllowedTable") << "};\n";
    out << "const std::span<const OperationGrants> kDeniedOperations{" << (table.denied.empty() ? "" : "kDeniedTable")
        << "};\n";
    out << "\n}  // namespace stallwise::acl\n";
    return out.str();
}

Expected<void> write_if_changed(const std::filesystem::path& file, std::string_view content) {
    {
        std::ifstream in(file, std::ios::binary);
        if (in) {
            std::ostringstream existing;
            existing << in.rdbuf();
            if (existing.str() == content) return {};
        }
    }
    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    const std::filesystem::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out) return failure("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, file, error);
    if (error) return failure("cannot replace " + file.string() + ": " + error.message());
    return {};
}

}  // namespace stallwise::embedder
