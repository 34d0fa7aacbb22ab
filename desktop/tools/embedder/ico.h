// Decoding one image of an ICO file, for the default window icon.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "expected.h"

namespace stallwise::embedder {

// The size x size image of the ICO file as straight (not premultiplied) RGBA,
// rows from the top. The image must be stored PNG-encoded, as the icons of
// this project are.
Expected<std::vector<std::uint8_t>> decode_ico_image_rgba(std::string_view ico, int size);

}  // namespace stallwise::embedder
