#pragma once
// Logo files: the upload names a type, but what is served back is decided by
// the bytes, so a file that is not really an image is never handed out.
#include <optional>
#include <string_view>

namespace devcloud {

inline constexpr size_t kMaxLogoBytes = 2 * 1024 * 1024;

struct ImageType {
    std::string_view content_type;
    std::string_view extension;
};

bool is_accepted_logo_type(std::string_view content_type);
std::optional<ImageType> sniff_image(std::string_view bytes);

}  // namespace devcloud
