// Opens a URL in the person's default browser. Blocks until the launcher
// reports success or failure (not until the page has loaded).
#pragma once

#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace stallwise::platform {

class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // The error side is the launcher's own text.
    virtual tl::expected<void, std::string> launch(std::string_view uri) = 0;
};

// The GIO default handler (g_app_info_launch_default_for_uri). It takes a C
// string, so a text holding a NUL character is refused rather than cut short:
// the shortened text may name another site than the one that was checked.
class GioUrlLauncher final : public UrlLauncher {
public:
    tl::expected<void, std::string> launch(std::string_view uri) override;
};

}  // namespace stallwise::platform
