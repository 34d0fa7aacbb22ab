/*
 * Tests the ICO decoder on the repository's own icon file and on hand-built broken inputs. The 32
 * by 32 result is compared pixel for pixel with a separately stored PNG decoded through the same
 * libpng calls. Every size in the icon is decoded, and each bad input must fail with a message
 * containing the expected phrase.
 */
#include "ico.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <png.h>

namespace stallwise::embedder {
namespace {

// Reading does not report errors, so a missing file yields an empty string, which the decoder then
// rejects as not an ICO file.
std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

const std::string kIcons = std::string(STALLWISE_DESKTOP_DIR) + "/icons/";

TEST(EmbedderIco, WindowIconIsTheStraightRgbaOfThe32PixelImage) {
    auto rgba = decode_ico_image_rgba(read(kIcons + "icon.ico"), 32);
    ASSERT_TRUE(rgba) << rgba.error();
    // 32 * 32 pixels * 4 bytes = 4096.
    ASSERT_EQ(rgba->size(), 4096u);

    // The same pixels as the separately rendered 32 x 32 PNG.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string png = read(kIcons + "32x32.png");
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> expected(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, expected.data(), 0, nullptr));
    EXPECT_EQ(*rgba, expected);

    // Every fourth byte from index 3 is alpha, so finding both fully transparent and fully opaque
    // pixels shows that the alpha channel survived decoding.
    int transparent = 0, opaque = 0;
    for (std::size_t i = 3; i < rgba->size(); i += 4) {
        transparent += (*rgba)[i] == 0;
        opaque += (*rgba)[i] == 255;
    }
    EXPECT_GT(transparent, 0);
    EXPECT_GT(opaque, 0);
}

TEST(EmbedderIco, EveryListedSizeDecodes) {
    const std::string ico = read(kIcons + "icon.ico");
    for (int size : {32, 16, 24, 48, 64, 256}) {
        auto rgba = decode_ico_image_rgba(ico, size);
        ASSERT_TRUE(rgba) << size << ": " << rgba.error();
        // The 256 image is stored with a width byte of 0 and still yields 256 * 256 * 4 = 262144
        // bytes.
        EXPECT_EQ(rgba->size(), static_cast<std::size_t>(size * size * 4));
    }
}

// A one-entry ICO whose image is `data`, declared as 32 x 32.
std::string single_entry_ico(const std::string& data) {
    // The header is followed by one 16-byte directory entry, so the image data starts at offset 6
    // + 16 = 22.
    std::string ico("\0\0\1\0\1\0", 6);
    ico += std::string("\x20\x20\0\0\1\0\x20\0", 8);
    const auto le32 = [](std::size_t value) {
        std::string bytes;
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
        return bytes;
    };
    // These are the length and offset fields that the decoder reads at entry offsets 8 and 12.
    ico += le32(data.size()) + le32(22);
    return ico + data;
}

// "GIF89a" is long enough for the header check but fails the field values. The icon cut to 40
// bytes cannot hold six or more directory entries. Truncating the one-entry file to 22 bytes
// leaves an entry whose 1-byte image starts at the file's end.
TEST(EmbedderIco, BadInputsAreErrors) {
    const std::string ico = read(kIcons + "icon.ico");
    const struct {
        std::string bytes;
        int size;
        std::string message;
    } cases[] = {
        {"GIF89a", 32, "not an ICO file"},
        {ico.substr(0, 40), 32, "truncated"},
        {ico, 20, "no 20x20 image"},
        {single_entry_ico(std::string(40, '\0')), 32, "not PNG-encoded"},
        {single_entry_ico("\x89PNG\r\n\x1a\n broken"), 32, "not a valid PNG"},
        {single_entry_ico("x").substr(0, 22), 32, "outside the file"},
    };
    for (const auto& c : cases) {
        auto rgba = decode_ico_image_rgba(c.bytes, c.size);
        ASSERT_FALSE(rgba) << c.message;
        EXPECT_NE(rgba.error().find(c.message), std::string::npos) << rgba.error();
    }
}

}  // namespace
}  // namespace stallwise::embedder
