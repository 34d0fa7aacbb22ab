// A CommandEnv for unit tests: a private data folder under a fresh temporary
// XDG_DATA_HOME (removed afterwards), the in-memory credential store and the
// scripted dialogs and launcher.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "commands/commands.h"
#include "core/api_state.h"
#include "platform/app_data_dir.h"
#include "platform/credential_store_memory.h"
#include "platform/test_doubles.h"

namespace stallwise {
// Failures print as the page would see them.
inline void PrintTo(const CommandError& error, std::ostream* out) { *out << error.to_json(); }
}  // namespace stallwise

namespace stallwise::platform {

// The whole file as bytes; empty when it cannot be read.
inline std::string file_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class TempDataHome {
public:
    TempDataHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "stallwise-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        m_root = pattern;
        const char* previous = std::getenv("XDG_DATA_HOME");
        if (previous != nullptr) m_previous = previous;
        ::setenv("XDG_DATA_HOME", m_root.c_str(), 1);
    }
    TempDataHome(const TempDataHome&) = delete;
    TempDataHome& operator=(const TempDataHome&) = delete;
    ~TempDataHome() {
        if (m_previous) {
            ::setenv("XDG_DATA_HOME", m_previous->c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    const std::filesystem::path& root() const { return m_root; }

private:
    std::filesystem::path m_root;
    std::optional<std::string> m_previous;
};

struct TestEnv {
    static constexpr char kIdentifier[] = "app.stallwise.test";

    TempDataHome home;
    ApiState api;
    XdgAppDataDir app_data{kIdentifier};
    MemoryCredentialStore credentials;
    ScriptedFileDialogs dialogs;
    RecordingUrlLauncher launcher;
    CommandEnv env{api, app_data, credentials, dialogs, launcher};

    std::filesystem::path folder() const { return home.root() / kIdentifier; }
};

}  // namespace stallwise::platform
