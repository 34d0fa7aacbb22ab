// Reading the built web UI folder: the files, their script hashes and the
// Brotli form they are embedded in.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "expected.h"

namespace stallwise::embedder {

struct AssetFile {
    std::string path;   // "/" + the path inside the folder, '/' separated
    std::string bytes;  // uncompressed
};

// Every regular file under the folder, sorted by path (byte order). Fails on
// a missing folder or an unreadable file, so no asset goes missing silently.
Expected<std::vector<AssetFile>> read_asset_folder(const std::filesystem::path& folder);

// "'sha256-" + standard Base64 of the SHA-256 digest + "'".
std::string script_hash_source(std::string_view bytes);

// One hash per ".js" file, in the (already sorted) order of the files.
std::vector<std::string> global_script_hashes(const std::vector<AssetFile>& files);

// Hashes of the page's inline scripts (script elements without a src
// attribute), in document order.
std::vector<std::string> inline_script_hashes(std::string_view html);

bool is_html_page(std::string_view path);

Expected<std::string> brotli_compress(std::string_view bytes);

}  // namespace stallwise::embedder
