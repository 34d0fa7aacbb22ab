#include "context/embedded.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <brotli/decode.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include "config/build_config.h"
#include "context/app_context.h"

namespace stallwise::embedded {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string decompress(const AssetEntry& entry) {
    std::string out(entry.size, '\0');
    std::size_t size = out.size();
    const auto result =
        BrotliDecoderDecompress(entry.brotli_size, entry.brotli, &size, reinterpret_cast<std::uint8_t*>(out.data()));
    EXPECT_EQ(result, BROTLI_DECODER_RESULT_SUCCESS) << entry.path;
    EXPECT_EQ(size, entry.size) << entry.path;
    return out;
}

std::string hash_source(const std::string& bytes) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
    std::array<unsigned char, 45> base64{};
    EVP_EncodeBlock(base64.data(), digest.data(), static_cast<int>(digest.size()));
    return "'sha256-" + std::string(reinterpret_cast<const char*>(base64.data()), 44) + "'";
}

// The built web UI the app was compiled with, "/"-keyed and sorted.
std::vector<std::pair<std::string, std::string>> dist_files() {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& item : fs::recursive_directory_iterator(STALLWISE_DIST_DIR))
        if (item.is_regular_file())
            files.emplace_back("/" + fs::relative(item.path(), STALLWISE_DIST_DIR).generic_string(),
                               read_file(item.path()));
    std::sort(files.begin(), files.end());
    return files;
}

TEST(EmbeddedAssets, EveryBuiltFileIsStoredCompressedUnderItsPath) {
    const auto files = dist_files();
    ASSERT_EQ(kAssets.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(kAssets[i].path, files[i].first);
        EXPECT_EQ(decompress(kAssets[i]), files[i].second) << files[i].first;
    }
}

TEST(EmbeddedAssets, ScriptHashesRecomputedFromTheBuiltFilesMatch) {
    std::vector<std::string> expected;
    for (const auto& [path, bytes] : dist_files())
        if (path.ends_with(".js")) expected.push_back(hash_source(bytes));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(std::vector<std::string>(kGlobalScriptHashes.begin(), kGlobalScriptHashes.end()), expected);
    for (std::string_view hash : kGlobalScriptHashes) EXPECT_EQ(hash.size(), 53u);

    // The page has no inline script, so its own list is empty.
    ASSERT_EQ(kPageScriptHashes.size(), 1u);
    EXPECT_EQ(kPageScriptHashes[0].path, "/index.html");
    EXPECT_TRUE(kPageScriptHashes[0].hashes.empty());
}

TEST(EmbeddedAssets, WindowIconIsThe32PixelIconInStraightRgba) {
    ASSERT_EQ(kWindowIconRgba.size(), 4096u);
    GError* error = nullptr;
    GdkPixbuf* png =
        gdk_pixbuf_new_from_file((std::string(STALLWISE_DESKTOP_DIR) + "/icons/32x32.png").c_str(), &error);
    ASSERT_NE(png, nullptr) << error->message;
    ASSERT_TRUE(gdk_pixbuf_get_has_alpha(png));
    const guchar* pixels = gdk_pixbuf_get_pixels(png);
    const int stride = gdk_pixbuf_get_rowstride(png);
    for (int y = 0; y < kWindowIconSize; ++y)
        for (int x = 0; x < kWindowIconSize * 4; ++x)
            ASSERT_EQ(kWindowIconRgba[static_cast<std::size_t>(y * kWindowIconSize * 4 + x)], pixels[y * stride + x])
                << "row " << y << " byte " << x;
    g_object_unref(png);
}

TEST(AppContext, ConfigurationAsCompiledIn) {
    using namespace context;
    EXPECT_EQ(kAppConfig.content_security_policy,
              std::string("default-src 'self'; img-src 'self' asset: data: https://") + config::kApiHost +
                  "; style-src 'self' 'unsafe-inline'; font-src 'self' data:; connect-src ipc: http://ipc.localhost");
    EXPECT_EQ(kAppConfig.identifier, config::kIdentifier);
    EXPECT_EQ(kAppConfig.product_name, "Stallwise");
    EXPECT_EQ(kAppConfig.version, "0.1.0");
    EXPECT_EQ(kPackage.version, "0.1.0");
    EXPECT_EQ(kPackage.authors, "Stallwise");
    EXPECT_EQ(kPackage.package_name, "stallwise");

    ASSERT_EQ(kWindows.size(), 1u);
    const WindowConfig* main = find_window("main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(find_window("other"), nullptr);
    EXPECT_EQ(main->url, "index.html");
    EXPECT_EQ(main->title, "Stallwise");
    EXPECT_EQ(std::vector<int>({main->width, main->height, main->min_width, main->min_height}),
              std::vector<int>({1440, 900, 960, 680}));
    EXPECT_EQ(
        std::vector<int>({main->background.red, main->background.green, main->background.blue, main->background.alpha}),
        std::vector<int>({9, 9, 15, 255}));
    EXPECT_TRUE(main->center);
    EXPECT_EQ(kBundleIcons.size(), 4u);
}

}  // namespace
}  // namespace stallwise::embedded
