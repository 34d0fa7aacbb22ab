// Data the build-time embedder generates from the built web UI folder, the
// icons and the shell configuration. Defined in a generated source file in
// the build tree; read-only for the life of the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace stallwise::embedded {

// One file of the web UI, its bytes compressed with Brotli.
struct AssetEntry {
    std::string_view path;  // "/index.html", "/assets/index-….js"
    const std::uint8_t* brotli;
    std::size_t brotli_size;
    std::size_t size;  // uncompressed
};

struct PageScriptHashes {
    std::string_view path;                     // "/index.html"
    std::span<const std::string_view> hashes;  // "'sha256-…'" of each inline script
};

// Sorted by path (byte order).
extern const std::span<const AssetEntry> kAssets;
// "'sha256-<base64>'" for every .js asset, in ascending path order.
extern const std::span<const std::string_view> kGlobalScriptHashes;
extern const std::span<const PageScriptHashes> kPageScriptHashes;

// The default window icon: the 32 x 32 image of icon.ico, straight RGBA, rows from the top.
inline constexpr int kWindowIconSize = 32;
extern const std::span<const std::uint8_t> kWindowIconRgba;

}  // namespace stallwise::embedded
