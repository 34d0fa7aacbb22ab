// The logo upload: the vendor picks an image in a native dialog and it goes to
// Stallwise Cloud as a multipart form. The page never sees the file, and the
// token is the native session copy, not one the page passes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/api_state.h"
#include "core/json_text.h"
#include "core/result.h"

namespace stallwise {

namespace platform {
class FileDialogs;
}

inline constexpr std::uintmax_t kMaxLogoBytes = 2'097'152;

// The upload's content type for a file name, judged by its extension alone
// (ASCII letters folded to lower case); nullopt for any other extension.
std::optional<std::string_view> logo_content_type(std::string_view file_name);

// Resolves with the new logo address, or null when the dialog was cancelled
// or the reply names no address as text.
Result<Json> upload_branding_logo(ApiState& api, platform::FileDialogs& dialogs);

}  // namespace stallwise
