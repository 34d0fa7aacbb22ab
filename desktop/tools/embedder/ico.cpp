/*
 * Extracts one square image from an ICO file as RGBA pixels. The six-byte header is checked first,
 * then the directory of 16-byte entries is scanned for the requested size. The first match has its
 * offset and length bounds-checked against the file. Its data must carry the PNG signature before
 * libpng's simplified API decodes it, and the decoded dimensions must equal those of the directory
 * entry.
 */
#include "ico.h"

#include <cstring>
#include <string>

#include <png.h>

namespace stallwise::embedder {

namespace {

// Assembles `width` bytes starting at `at` as a little-endian number, so the bytes 0x01 0x02 give
// 0x0201 = 513. Callers must have checked that at + width lies within `bytes`.
std::uint32_t read_le(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

// Decodes the PNG into 4 bytes per pixel and fails unless it is exactly size by size.
Expected<std::vector<std::uint8_t>> decode_png_rgba(std::string_view png, int size) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return failure(std::string("icon image is not a valid PNG: ") + image.message);
    if (image.width != static_cast<png_uint_32>(size) || image.height != static_cast<png_uint_32>(size)) {
        // The header read has already allocated libpng state, so it is released before this early
        // return.
        png_image_free(&image);
        return failure("icon image size does not match its directory entry");
    }
    image.format = PNG_FORMAT_RGBA;
    // For 8-bit RGBA this is width * height * 4, so 4096 bytes for a 32 by 32 icon.
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    // A stride of 0 asks for tightly packed rows, top row first, and the null background leaves
    // alpha untouched.
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        return failure(std::string("cannot decode icon image: ") + image.message);
    return rgba;
}

}  // namespace

Expected<std::vector<std::uint8_t>> decode_ico_image_rgba(std::string_view ico, int size) {
    // The reserved field must be 0 and the type field 1.
    if (ico.size() < 6 || read_le(ico, 0, 2) != 0 || read_le(ico, 2, 2) != 1) return failure("not an ICO file");
    const std::uint32_t count = read_le(ico, 4, 2);
    // Each directory entry is 16 bytes after the header, and the count is widened before
    // multiplying: 6 entries need at least 102 bytes.
    if (ico.size() < 6 + 16 * static_cast<std::size_t>(count)) return failure("ICO directory is truncated");
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * static_cast<std::size_t>(i);
        // A stored 0 means 256.
        const int width = read_le(ico, entry, 1) == 0 ? 256 : static_cast<int>(read_le(ico, entry, 1));
        const int height = read_le(ico, entry + 1, 1) == 0 ? 256 : static_cast<int>(read_le(ico, entry + 1, 1));
        // Entries of other sizes, including non-square ones, are skipped, and only the first
        // matching entry is ever used.
        if (width != size || height != size) continue;
        const std::size_t length = read_le(ico, entry + 8, 4);
        const std::size_t offset = read_le(ico, entry + 12, 4);
        // Written as two comparisons so that offset + length cannot overflow.
        if (offset > ico.size() || length > ico.size() - offset) return failure("ICO image lies outside the file");
        const std::string_view data = ico.substr(offset, length);
        // Images stored as bitmaps instead of PNG are rejected here, not decoded.
        if (!data.starts_with(kPngSignature))
            return failure("the " + std::to_string(size) + "x" + std::to_string(size) +
                           " image of the ICO file is not PNG-encoded");
        return decode_png_rgba(data, size);
    }
    return failure("the ICO file has no " + std::to_string(size) + "x" + std::to_string(size) + " image");
}

}  // namespace stallwise::embedder
