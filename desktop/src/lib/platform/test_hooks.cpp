/*
 * Gives the test flavour hooks that answer dialogs, record URL launches and supply a page probe
 * script, each driven by an environment variable. Other flavours compile stubs that always return
 * nullopt. The GTK dialogs and the GIO launcher consult these functions first and only do the real
 * work when they get nullopt back. The static_asserts tie each branch to config::kTestHooks, so
 * the build flag and the configuration cannot disagree.
 */
#include "platform/test_hooks.h"

#include "config/build_config.h"

#if defined(STALLWISE_FLAVOUR_test)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/json_text.h"
#endif

namespace stallwise::platform {

#if defined(STALLWISE_FLAVOUR_test)
static_assert(config::kTestHooks, "the test flavour carries the test hooks");

namespace {

// A variable that is set but empty counts as unset, so a hook can be turned off by clearing it.
const char* hook_variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// Appends one line; the line is written with a single call so that
// concurrent writers (a worker's open dialog beside a save) never interleave.
bool append_line(const char* file, const std::string& line) {
    // "a" appends on every open; "e" is the glibc flag for close-on-exec.
    std::FILE* out = std::fopen(file, "ae");
    if (out == nullptr) return false;
    const std::string text = line + "\n";
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fclose runs even after a short write, so the file is always closed, and a failure of either
    // step makes the result false.
    return std::fclose(out) == 0 && written;
}

}  // namespace

std::optional<DialogResult> dialog_answer_from_test_hook(DialogKind kind, std::string_view title,
                                                         std::string_view suggested_name,
                                                         const std::vector<FileFilter>& filters) {
    const char* answer = hook_variable("STALLWISE_TEST_DIALOG_ANSWER");
    if (answer == nullptr) return std::nullopt;
    // Logging happens before the answer is read, so a cancelled dialog is recorded too.
    if (const char* log = hook_variable("STALLWISE_TEST_DIALOG_LOG")) {
        Json record = {{"kind", kind == DialogKind::save ? "save" : "open"},
                       {"title", std::string(title)},
                       {"name", std::string(suggested_name)},
                       {"filters", Json::array()}};
        for (const auto& filter : filters) {
            record["filters"].push_back({{"name", filter.name}, {"patterns", filter.patterns}});
        }
        // A failed log write turns the dialog into an error even when an answer was set, so a test
        // cannot miss a request silently.
        if (!append_line(log, to_json_text(record))) {
            return DialogResult(tl::unexpected<std::string>("test dialog log could not be written"));
        }
    }
    // Only the exact text "cancel" cancels; any other value is taken as the chosen path, without
    // checking that it exists.
    if (std::string_view(answer) == "cancel") return DialogResult(std::nullopt);
    return DialogResult(std::filesystem::path(answer));
}

std::optional<tl::expected<void, std::string>> launch_through_test_hook(std::string_view uri) {
    const char* log = hook_variable("STALLWISE_TEST_LAUNCH_LOG");
    if (log == nullptr) return std::nullopt;
    std::string line;
    // Each URL is written as a JSON string literal, so quotes and newlines in it cannot break the
    // one-record-per-line layout.
    append_json_string(line, uri);
    if (!append_line(log, line)) {
        return tl::expected<void, std::string>(tl::unexpected<std::string>("test launch log could not be written"));
    }
    return tl::expected<void, std::string>();
}

std::optional<std::string> page_probe_from_test_hook() {
    const char* file = hook_variable("STALLWISE_TEST_PAGE_PROBE");
    if (file == nullptr) return std::nullopt;
    // A file that cannot be opened gives an empty stream, so the probe becomes an empty script
    // instead of an error.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

#else
static_assert(!config::kTestHooks, "only the test flavour carries test hooks");

std::optional<DialogResult> dialog_answer_from_test_hook(DialogKind, std::string_view, std::string_view,
                                                         const std::vector<FileFilter>&) {
    return std::nullopt;
}

std::optional<tl::expected<void, std::string>> launch_through_test_hook(std::string_view) { return std::nullopt; }

std::optional<std::string> page_probe_from_test_hook() { return std::nullopt; }
#endif

}  // namespace stallwise::platform
