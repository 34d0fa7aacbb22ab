#include "platform/file_dialogs_gtk.h"

#include <condition_variable>
#include <mutex>
#include <string>

#include <gtk/gtk.h>

#include "platform/dialog_folder.h"
#include "platform/test_hooks.h"

namespace stallwise::platform {
namespace {

struct DialogRequest {
    GtkFileChooserAction action;
    std::string title;
    std::string suggested_name;
    const std::vector<FileFilter>* filters;
};

DialogResult run_dialog(const DialogRequest& request) {
    const bool saving = request.action == GTK_FILE_CHOOSER_ACTION_SAVE;
    // No parent window: the main window stays usable while the dialog is up.
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new(request.title.empty() ? nullptr : request.title.c_str(), nullptr, request.action,
                                    saving ? "_Save" : "_Open", "_Cancel");
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    // Without a folder of its own the chooser opens where the app was started.
    gtk_file_chooser_set_current_folder(chooser, user_dialog_folder().c_str());
    if (saving) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        if (!request.suggested_name.empty()) {
            gtk_file_chooser_set_current_name(chooser, request.suggested_name.c_str());
        }
    }
    for (const auto& filter : *request.filters) {
        GtkFileFilter* gtk_filter = gtk_file_filter_new();
        gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
        for (const auto& pattern : filter.patterns) gtk_file_filter_add_pattern(gtk_filter, pattern.c_str());
        gtk_file_chooser_add_filter(chooser, gtk_filter);  // takes the floating reference
    }

    DialogResult result(std::nullopt);
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        gchar* file_name = gtk_file_chooser_get_filename(chooser);
        if (file_name == nullptr) {
            // A location without a local path (a remote place in the sidebar).
            result = tl::unexpected<std::string>("The chosen location is not a local file.");
        } else {
            result = std::optional<std::filesystem::path>(std::filesystem::path(file_name));
            g_free(file_name);
        }
    }
    g_object_unref(dialog);
    return result;
}

// Runs the dialog on the main loop and waits there for its answer: GTK may
// only be touched from the main thread.
struct MarshalledDialog {
    const DialogRequest* request;
    std::optional<DialogResult> result;
    std::mutex mutex;
    std::condition_variable done;
};

gboolean run_marshalled(gpointer data) {
    auto* job = static_cast<MarshalledDialog*>(data);
    DialogResult result = run_dialog(*job->request);
    // Notify under the lock: once it is released the waiting caller may
    // return and take `job` (on its stack) with it.
    std::lock_guard lock(job->mutex);
    job->result = std::move(result);
    job->done.notify_one();
    return G_SOURCE_REMOVE;
}

}  // namespace

std::filesystem::path user_dialog_folder() {
    const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    return dialog_start_folder(g_get_home_dir(),
                               documents ? std::optional<std::filesystem::path>(documents) : std::nullopt);
}

GtkFileDialogs::GtkFileDialogs() : m_main_thread(std::this_thread::get_id()) {}

static DialogResult show(std::thread::id main_thread, const DialogRequest& request) {
    if (std::this_thread::get_id() == main_thread) return run_dialog(request);
    MarshalledDialog job{&request, std::nullopt, {}, {}};
    g_main_context_invoke(nullptr, run_marshalled, &job);
    std::unique_lock lock(job.mutex);
    job.done.wait(lock, [&] { return job.result.has_value(); });
    return std::move(*job.result);
}

DialogResult GtkFileDialogs::choose_save_path(std::string_view suggested_name, const std::vector<FileFilter>& filters,
                                              std::string_view title) {
    if (auto preset = dialog_answer_from_test_hook(DialogKind::save, title, suggested_name, filters)) {
        return std::move(*preset);
    }
    return show(m_main_thread,
                {GTK_FILE_CHOOSER_ACTION_SAVE, std::string(title), std::string(suggested_name), &filters});
}

DialogResult GtkFileDialogs::choose_open_path(const std::vector<FileFilter>& filters, std::string_view title) {
    if (auto preset = dialog_answer_from_test_hook(DialogKind::open, title, {}, filters)) {
        return std::move(*preset);
    }
    return show(m_main_thread, {GTK_FILE_CHOOSER_ACTION_OPEN, std::string(title), {}, &filters});
}

}  // namespace stallwise::platform
