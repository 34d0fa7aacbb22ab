/*
 * Picks the dialog start folder: an existing named documents folder, else home/Documents, else
 * home itself unchecked.
 */
#include "platform/dialog_folder.h"

#include <system_error>

namespace stallwise::platform {

std::filesystem::path dialog_start_folder(const std::filesystem::path& home,
                                          const std::optional<std::filesystem::path>& documents) {
    // With the error_code overloads, an unreadable path counts as not a folder instead of
    // throwing.
    std::error_code error;
    if (documents && !documents->empty() && std::filesystem::is_directory(*documents, error)) return *documents;
    const auto in_home = home / "Documents";
    if (std::filesystem::is_directory(in_home, error)) return in_home;
    return home;
}

}  // namespace stallwise::platform
