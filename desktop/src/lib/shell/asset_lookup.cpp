/*
 * Resolves a request path to an entry of a path-sorted embedded asset table, inflates an entry's
 * Brotli bytes, and picks a Content-Type from a path's extension. find_asset first normalises the
 * path, then looks for entries in a fixed order: the exact path, path + ".html", path +
 * "/index.html", and finally "/index.html". Paths under "/assets/" stop after the exact lookup.
 * The three functions share no state and only read the table they are given, so a lookup and a
 * decompression can be paired in any order.
 */
#include "shell/asset_lookup.h"

#include <algorithm>
#include <array>

#include <brotli/decode.h>

#include "core/ascii.h"

namespace stallwise::shell {
namespace {

// Extensions must stay lower case: they are compared with an extension already lowered, so an
// upper-case entry would never match.
struct MimeType {
    std::string_view extension;  // lower case, without the dot
    std::string_view type;
};

// Everything the built web UI can contain; anything else is served as bytes.
constexpr std::array kMimeTypes{
    MimeType{"html", "text/html"},       MimeType{"htm", "text/html"},
    MimeType{"js", "text/javascript"},   MimeType{"mjs", "text/javascript"},
    MimeType{"css", "text/css"},         MimeType{"json", "application/json"},
    MimeType{"map", "application/json"}, MimeType{"webmanifest", "application/manifest+json"},
    MimeType{"txt", "text/plain"},       MimeType{"png", "image/png"},
    MimeType{"jpg", "image/jpeg"},       MimeType{"jpeg", "image/jpeg"},
    MimeType{"gif", "image/gif"},        MimeType{"webp", "image/webp"},
    MimeType{"avif", "image/avif"},      MimeType{"svg", "image/svg+xml"},
    MimeType{"ico", "image/x-icon"},     MimeType{"woff", "font/woff"},
    MimeType{"woff2", "font/woff2"},     MimeType{"ttf", "font/ttf"},
    MimeType{"otf", "font/otf"},         MimeType{"wasm", "application/wasm"},
    MimeType{"pdf", "application/pdf"},
};
constexpr std::string_view kDefaultMimeType = "application/octet-stream";

// Binary search, so the lookup depends on the table being in byte order of path; an unsorted table
// makes present entries look missing. The returned pointer points into `assets` and lives as long
// as the table does.
const embedded::AssetEntry* exact(std::span<const embedded::AssetEntry> assets, std::string_view key) {
    // The table is sorted by path in byte order.
    auto it = std::lower_bound(assets.begin(), assets.end(), key,
                               [](const embedded::AssetEntry& entry, std::string_view k) { return entry.path < k; });
    if (it == assets.end() || it->path != key) return nullptr;
    return &*it;
}

}  // namespace

// Example: "/about/" loses its one trailing slash to become "/about"; that has no exact hit and is
// not under "/assets/", so "/about.html" is tried and wins.
const embedded::AssetEntry* find_asset(std::span<const embedded::AssetEntry> assets, std::string_view path) {
    std::string key(path);
    if (!key.empty() && key.back() == '/') key.pop_back();
    // "/" also ends here, since dropping its slash leaves it empty; after this line the key is
    // never empty, so front() is safe.
    if (key.empty()) key = "/index.html";
    if (key.front() != '/') key.insert(key.begin(), '/');

    // The normalised key is also what the "/assets/" check sees, so "assets/x" (no leading slash)
    // is exempt too.
    if (const auto* hit = exact(assets, key)) return hit;
    if (key.starts_with("/assets/")) return nullptr;
    if (const auto* hit = exact(assets, key + ".html")) return hit;
    if (const auto* hit = exact(assets, key + "/index.html")) return hit;
    // When the table has no "/index.html", this returns nullptr, so unknown paths and "/" are not
    // found.
    return exact(assets, "/index.html");
}

// The buffer is sized from the recorded original length. The decoder treats `decoded` as the
// capacity on entry and as the written length on return. A stream longer than `size` makes the
// decoder fail; a shorter one leaves `decoded` smaller than expected. Both are reported as
// corrupt.
tl::expected<std::string, std::string> decompress_asset(const embedded::AssetEntry& entry) {
    std::string out(entry.size, '\0');
    std::size_t decoded = entry.size;
    auto* target = reinterpret_cast<std::uint8_t*>(out.data());
    // An empty file still has a (tiny) Brotli stream; the decoder wants a
    // non-null output pointer even for zero bytes.
    std::uint8_t none = 0;
    if (entry.size == 0) target = &none;
    const auto status = BrotliDecoderDecompress(entry.brotli_size, entry.brotli, &decoded, target);
    if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != entry.size)
        return tl::unexpected("embedded asset " + std::string(entry.path) + " is corrupt");
    return out;
}

// Only the last path segment is searched for a dot. For "/dir.v2/file" the segment "file" has no
// dot, so the default is returned. For "/assets/logo.PNG", the extension "PNG" is lowered to
// "png", which gives image/png.
std::string_view mime_type_for(std::string_view path) {
    const auto slash = path.rfind('/');
    const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return kDefaultMimeType;
    const std::string extension = ascii::to_lower(name.substr(dot + 1));
    // Linear scan; the first matching entry wins.
    for (const auto& entry : kMimeTypes)
        if (entry.extension == extension) return entry.type;
    return kDefaultMimeType;
}

}  // namespace stallwise::shell
