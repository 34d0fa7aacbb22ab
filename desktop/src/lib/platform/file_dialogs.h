// Native save and open dialogs. Both block the calling thread until the
// person answers. Implementations marshal to the UI thread themselves when
// called from a worker thread (the logo upload opens its dialog there).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

namespace stallwise::platform {

struct FileFilter {
    std::string name;                   // "PNG image"
    std::vector<std::string> patterns;  // {"*.png"}
};

// nullopt: the person cancelled. The error side is the dialog layer's text.
using DialogResult = tl::expected<std::optional<std::filesystem::path>, std::string>;

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // `title` is the dialog's window title; empty leaves the toolkit's own.
    virtual DialogResult choose_save_path(std::string_view suggested_name, const std::vector<FileFilter>& filters,
                                          std::string_view title = {}) = 0;
    virtual DialogResult choose_open_path(const std::vector<FileFilter>& filters, std::string_view title = {}) = 0;
};

}  // namespace stallwise::platform
