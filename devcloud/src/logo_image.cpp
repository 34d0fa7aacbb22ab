/*
 * Checks a declared logo content type against three accepted types and names an image type from
 * its leading bytes.
 */
#include "logo_image.h"

#include <array>

namespace devcloud {
namespace {

constexpr std::array<std::string_view, 3> kAccepted{"image/png", "image/jpeg", "image/webp"};

}  // namespace

bool is_accepted_logo_type(std::string_view content_type) {
    for (auto type : kAccepted) {
        if (content_type == type) return true;
    }
    return false;
}

// Matches fixed signatures at the start of the bytes; input shorter than a signature just fails to
// match, and WEBP needs at least 12 bytes, with RIFF at offset 0 and WEBP at offset 8.
std::optional<ImageType> sniff_image(std::string_view bytes) {
    using namespace std::string_view_literals;
    if (bytes.substr(0, 8) == "\x89PNG\r\n\x1a\n"sv) return ImageType{"image/png", "png"};
    if (bytes.size() > 3 && bytes.substr(0, 3) == "\xff\xd8\xff"sv) return ImageType{"image/jpeg", "jpg"};
    if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF"sv && bytes.substr(8, 4) == "WEBP"sv) {
        return ImageType{"image/webp", "webp"};
    }
    return std::nullopt;
}

}  // namespace devcloud
