// Where the save and open dialogs start: the person's documents folder when
// there is one, else their home folder. Never the folder the app was started
// from, which a file chooser falls back to when given none.
#pragma once

#include <filesystem>
#include <optional>

namespace stallwise::platform {

// `documents` is the documents folder the desktop names (XDG user dirs), when
// it names one; without it "Documents" in the home folder is tried.
std::filesystem::path dialog_start_folder(const std::filesystem::path& home,
                                          const std::optional<std::filesystem::path>& documents);

}  // namespace stallwise::platform
