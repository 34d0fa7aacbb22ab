// The GTK file choosers behind FileDialogs. Construct on the GTK main thread
// after gtk_init: a call from any other thread is run on the main loop and
// blocks its caller until the person answers.
#pragma once

#include <filesystem>
#include <thread>

#include "platform/file_dialogs.h"

namespace stallwise::platform {

// The folder both dialogs start in: the person's documents or home folder.
std::filesystem::path user_dialog_folder();

class GtkFileDialogs final : public FileDialogs {
public:
    GtkFileDialogs();
    DialogResult choose_save_path(std::string_view suggested_name, const std::vector<FileFilter>& filters,
                                  std::string_view title) override;
    DialogResult choose_open_path(const std::vector<FileFilter>& filters, std::string_view title) override;

private:
    std::thread::id m_main_thread;
};

}  // namespace stallwise::platform
