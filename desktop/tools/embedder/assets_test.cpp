/*
 * Checks the asset helpers against a fixture dist folder: reading it into path-sorted files,
 * hashing its scripts for a content security policy, finding inline scripts in HTML pages, and
 * Brotli compression, which is checked by decompressing with the library's own decoder.
 */
#include "assets.h"

#include <gtest/gtest.h>

#include <brotli/decode.h>

namespace stallwise::embedder {
namespace {

// The macro is a compile-time definition naming the test data folder, and every test reads its
// dist subfolder.
const std::filesystem::path kFixture = std::filesystem::path(STALLWISE_EMBEDDER_TESTDATA) / "dist";

TEST(EmbedderAssets, ReadsEveryFileSortedAndKeyedBySlashPath) {
    auto files = read_asset_folder(kFixture);
    ASSERT_TRUE(files) << files.error();
    std::vector<std::string> paths;
    for (const AssetFile& file : *files) paths.push_back(file.path);
    // Keys start with a slash and use '/' between folders, and the order is byte-wise:
    // "/about.html" sorts before "/assets/app.js" because 'b' < 's'.
    EXPECT_EQ(paths, (std::vector<std::string>{"/about.html", "/assets/app.js", "/assets/b.js", "/assets/style.css",
                                               "/index.html"}));
    // Index 1 is "/assets/app.js" in the sorted list, and its bytes come back verbatim, trailing
    // newline included.
    EXPECT_EQ(files->at(1).bytes, "console.log(\"app\");\n");
}

TEST(EmbedderAssets, MissingFolderIsAnError) {
    auto files = read_asset_folder(kFixture / "no-such-folder");
    ASSERT_FALSE(files);
    EXPECT_NE(files.error().find("does not exist"), std::string::npos);
}

// Expected digests computed independently: openssl dgst -sha256 -binary | base64.
TEST(EmbedderAssets, GlobalScriptHashesCoverEveryScriptInPathOrder) {
    auto files = read_asset_folder(kFixture);
    ASSERT_TRUE(files);
    EXPECT_EQ(global_script_hashes(*files),
              (std::vector<std::string>{"'sha256-b0wRP1l0lEIqepjFcKQDB8dAOfMM9dfLe8+hte1QwXg='",
                                        "'sha256-tdVGdT0zcJ3/UIpvLC5Uf0MiZ/uwW2jT2nT6X3van3o='"}));
    // Each entry is a quote, "sha256-", 44 base64 characters for the 32-byte digest and a closing
    // quote: 1 + 7 + 44 + 1 = 53.
    for (const std::string& hash : global_script_hashes(*files)) EXPECT_EQ(hash.size(), 53u);
}

TEST(EmbedderAssets, InlineScriptHashes) {
    const std::string ready = "'sha256-asm8aAmFS8uQhg2Eqy2o33b0pmZM8bVE6479NcKZ0mk='";
    const std::string newline = "'sha256-AbpHGcgLb+kRsJGnwFEktk7uzpZOCcBY74+YBdrKVGs='";
    auto files = read_asset_folder(kFixture);
    ASSERT_TRUE(files);
    // The cases cover a src attribute in any case or quote style, a tag name that only starts with
    // "script", a missing close tag, and a '>' inside a quoted attribute that must not end the
    // start tag.
    const struct {
        std::string html;
        std::vector<std::string> hashes;
    } cases[] = {
        // External script skipped; upper-case tag and a quoted "src" value still inline.
        {files->back().bytes, {ready, newline}},
        {"<!doctype html><p>about</p>\n", {}},
        {"<script src=/a.js></script><script>window.ready = true;</script>", {ready}},
        {"<script\nSRC='/a.js'>x</script>", {}},
        {"<scripts>window.ready = true;</scripts>", {}},
        {"<script>window.ready = true;", {}},  // unterminated: not a script the browser runs either
        {"<script type=\"module\" data-x='>'>window.ready = true;</script >", {ready}},
    };
    for (const auto& c : cases) EXPECT_EQ(inline_script_hashes(c.html), c.hashes) << c.html;
}

TEST(EmbedderAssets, BrotliRoundTrip) {
    for (const std::string& input : {std::string(), std::string("<!doctype html>"), std::string(100000, 'x')}) {
        auto compressed = brotli_compress(input);
        ASSERT_TRUE(compressed);
        // The buffer is one byte larger than the input, so an output that came back longer shows
        // up as a size mismatch, and the empty input still gets a buffer.
        std::string output(input.size() + 1, '\0');
        std::size_t size = output.size();
        ASSERT_EQ(BrotliDecoderDecompress(compressed->size(), reinterpret_cast<const std::uint8_t*>(compressed->data()),
                                          &size, reinterpret_cast<std::uint8_t*>(output.data())),
                  BROTLI_DECODER_RESULT_SUCCESS);
        output.resize(size);
        EXPECT_EQ(output, input);
    }
}

}  // namespace
}  // namespace stallwise::embedder
