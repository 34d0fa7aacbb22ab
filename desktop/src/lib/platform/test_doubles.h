// Scripted stand-ins for the dialogs and the browser launcher, for unit
// tests of the commands: they answer as told and record what was asked.
#pragma once

#include <deque>
#include <vector>

#include "platform/file_dialogs.h"
#include "platform/url_launcher.h"

namespace stallwise::platform {

struct DialogCall {
    std::string kind;  // "save" or "open"
    std::string title;
    std::string suggested_name;
    std::vector<FileFilter> filters;
};

class ScriptedFileDialogs final : public FileDialogs {
public:
    DialogResult choose_save_path(std::string_view suggested_name, const std::vector<FileFilter>& filters,
                                  std::string_view title) override {
        calls.push_back({"save", std::string(title), std::string(suggested_name), filters});
        return next();
    }
    DialogResult choose_open_path(const std::vector<FileFilter>& filters, std::string_view title) override {
        calls.push_back({"open", std::string(title), {}, filters});
        return next();
    }

    std::deque<DialogResult> answers;  // cancel when empty
    std::vector<DialogCall> calls;

private:
    DialogResult next() {
        if (answers.empty()) return DialogResult(std::nullopt);
        DialogResult answer = std::move(answers.front());
        answers.pop_front();
        return answer;
    }
};

class RecordingUrlLauncher final : public UrlLauncher {
public:
    tl::expected<void, std::string> launch(std::string_view uri) override {
        launched.emplace_back(uri);
        if (failure) return tl::unexpected(*failure);
        return {};
    }

    std::vector<std::string> launched;
    std::optional<std::string> failure;
};

}  // namespace stallwise::platform
