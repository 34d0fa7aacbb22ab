/*
 * Builds Brotli-compressed asset tables in memory and checks find_asset's fallback order, the
 * "/assets/" exemption, a table without an index page, decompression of normal, empty and corrupt
 * entries, and MIME lookup. Each Fixture keeps the compressed blobs its entries point at, so an
 * entry is only usable while its Fixture lives. Fixture tables are listed in path byte order, as
 * the binary search in the lookup requires.
 */
#include "shell/asset_lookup.h"

#include <array>

#include <brotli/encode.h>
#include <gtest/gtest.h>

namespace stallwise::shell {
namespace {

struct Fixture {
    std::vector<std::vector<std::uint8_t>> blobs;
    std::vector<embedded::AssetEntry> entries;

    explicit Fixture(std::initializer_list<std::pair<std::string_view, std::string_view>> files) {
        blobs.reserve(files.size());
        for (const auto& [path, text] : files) {
            // Sized to the encoder's worst case plus slack. On input `size` is the capacity;
            // BrotliEncoderCompress replaces it with the compressed length, which the resize then
            // trims to.
            std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
            std::size_t size = out.size();
            EXPECT_TRUE(BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                                              text.size(), reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                                              out.data()));
            out.resize(size);
            blobs.push_back(std::move(out));
            // The entry holds the path, a pointer into the blob just stored, the compressed
            // length, and the original text length that decompress_asset checks against.
            entries.push_back({path, blobs.back().data(), blobs.back().size(), text.size()});
        }
    }
};

// Sorted by path, as the embedder writes the table.
const Fixture& site() {
    // A function-local static, so the table is built once and shared by every test. "/assets/..."
    // sorts before "/docs/..." because 'a' < 'd'. "/empty.txt" gives the zero-size entry.
    static const Fixture fixture{
        {"/about.html", "about page"},      {"/assets/app-1234abcd.js", "console.log(1)"},
        {"/docs/index.html", "docs index"}, {"/empty.txt", ""},
        {"/index.html", "<!doctype html>"},
    };
    return fixture;
}

// Example: "/sell" has no exact hit and no "/sell.html" or "/sell/index.html", so the index page
// answers. "/Index.html" differs from "/index.html" in one byte, so it also falls through to the
// index.
TEST(AssetLookup, FallbacksInOrder) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"/index.html", "/index.html"},
        {"", "/index.html"},
        {"/", "/index.html"},
        {"/about", "/about.html"},
        {"/about/", "/about.html"},  // one trailing slash dropped
        {"/docs", "/docs/index.html"},
        {"/docs/", "/docs/index.html"},
        {"/sell", "/index.html"},  // a route of the single-page UI
        {"/sales/history", "/index.html"},
        {"/about.html", "/about.html"},
        {"/Index.html", "/index.html"},  // case matters: not found, so the page
        {"/assets/app-1234abcd.js", "/assets/app-1234abcd.js"},
        {"about", "/about.html"},  // no leading slash
    };
    // ASSERT_NE stops at the first case that finds nothing, before hit is dereferenced.
    for (const auto& [path, expected] : cases) {
        const auto* hit = find_asset(site().entries, path);
        ASSERT_NE(hit, nullptr) << path;
        EXPECT_EQ(hit->path, expected) << path;
    }
}

// "/assets/app-1234abcd" is not retried with ".html" or as a directory, and "/assets/nested/"
// keeps its "/assets/" prefix after the slash is dropped, so all three give nullptr.
TEST(AssetLookup, MissingScriptChunkIsNotAnsweredWithThePage) {
    for (std::string_view path : {"/assets/app-00000000.js", "/assets/app-1234abcd", "/assets/nested/"})
        EXPECT_EQ(find_asset(site().entries, path), nullptr) << path;
}

// With no "/index.html" entry, both a page route and the root end in nullptr.
TEST(AssetLookup, NoIndexMeansNotFound) {
    const Fixture bare{{"/a.js", "x"}};
    EXPECT_EQ(find_asset(bare.entries, "/sell"), nullptr);
    EXPECT_EQ(find_asset(bare.entries, "/"), nullptr);
}

// "/" reaches the index through the empty-key rule; "/empty.txt" exercises the zero-size output
// pointer.
TEST(AssetLookup, DecompressesAndRejectsCorruptEntries) {
    const auto* page = find_asset(site().entries, "/");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(decompress_asset(*page).value(), "<!doctype html>");
    const auto* empty = find_asset(site().entries, "/empty.txt");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(decompress_asset(*empty).value(), "");

    // Capacity becomes 16 while the stream decodes to 15 bytes, so the length check rejects it.
    embedded::AssetEntry wrong_size = *page;
    wrong_size.size += 1;
    EXPECT_FALSE(decompress_asset(wrong_size).has_value());
    // Bytes the decoder cannot accept; the error text names the entry's path.
    const std::uint8_t garbage[] = {0xff, 0xff, 0xff, 0xff};
    const embedded::AssetEntry broken{"/x.js", garbage, sizeof garbage, 10};
    EXPECT_EQ(decompress_asset(broken).error(), "embedded asset /x.js is corrupt");
}

// "/LICENSE" has no dot at all. "/dir.v2/file" has one only in a directory name. "bin" is not in
// the table. All three get the byte default.
TEST(MimeTypes, ByExtension) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"/index.html", "text/html"},
        {"/assets/index-kLhrn0QT.js", "text/javascript"},
        {"/assets/index-BhieDpPl.css", "text/css"},
        {"/assets/logo.PNG", "image/png"},
        {"/assets/mark.svg", "image/svg+xml"},
        {"/fonts/a.woff2", "font/woff2"},
        {"/LICENSE", "application/octet-stream"},
        {"/dir.v2/file", "application/octet-stream"},
        {"/data.bin", "application/octet-stream"},
    };
    for (const auto& [path, type] : cases) EXPECT_EQ(mime_type_for(path), type) << path;
}

}  // namespace
}  // namespace stallwise::shell
