// Saving an export through the native save dialog, shared by the text and
// the binary export: the file name a page may suggest, and the write of the
// file the vendor chose.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/json_text.h"
#include "core/result.h"
#include "platform/file_dialogs.h"

namespace stallwise {

// Keeps only A-Z, a-z, 0-9, "-", "." and "_", in their order: the page's
// suggestion can never name a folder or carry characters a file system
// refuses.
std::string sanitize_export_name(std::string_view suggested);

// Asks for a path with the save dialog and writes `bytes` there whole. The
// result is the path as text, or null when the dialog was cancelled.
Result<Json> save_export(platform::FileDialogs& dialogs, std::string_view title, std::string_view file_name,
                         const std::vector<platform::FileFilter>& filters, std::string_view bytes);

}  // namespace stallwise
