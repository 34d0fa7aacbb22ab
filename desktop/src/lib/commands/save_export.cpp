#include "commands/save_export.h"

#include <glib.h>

#include "core/ascii.h"
#include "platform/file_io.h"

namespace stallwise {
namespace {

bool allowed_in_export_name(char c) {
    return ascii::is_alpha(c) || ascii::is_digit(c) || c == '-' || c == '.' || c == '_';
}

// Path text for the page: a file name that is not UTF-8 (possible on Linux)
// gets U+FFFD in place of each byte sequence it cannot decode.
std::string path_text(const std::filesystem::path& path) {
    gchar* text = g_utf8_make_valid(path.c_str(), -1);
    std::string result(text);
    g_free(text);
    return result;
}

}  // namespace

std::string sanitize_export_name(std::string_view suggested) {
    std::string name;
    for (char c : suggested) {
        if (allowed_in_export_name(c)) name += c;
    }
    return name;
}

Result<Json> save_export(platform::FileDialogs& dialogs, std::string_view title, std::string_view file_name,
                         const std::vector<platform::FileFilter>& filters, std::string_view bytes) {
    auto chosen = dialogs.choose_save_path(file_name, filters, title);
    if (!chosen) return fail(command_error_from_string(chosen.error(), error_code::export_failed));
    if (!*chosen) return Json(nullptr);
    if (auto written = platform::write_whole_file(**chosen, bytes); !written) {
        return fail(command_error_from_string(written.error(), error_code::export_failed));
    }
    return Json(path_text(**chosen));
}

}  // namespace stallwise
