// Where the per-user files live: the application's own folder inside the
// user's data folder. resolve() only names the folder; it never creates it.
#pragma once

#include <filesystem>
#include <string>

#include <tl/expected.hpp>

namespace stallwise::platform {

class AppDataDir {
public:
    virtual ~AppDataDir() = default;
    // The folder, or the resolver's error text.
    virtual tl::expected<std::filesystem::path, std::string> resolve() const = 0;
};

// $XDG_DATA_HOME/<identifier>, or ~/.local/share/<identifier> when
// XDG_DATA_HOME is unset, empty or relative (the XDG rules). The variables are
// read on every call so a test can point a run at a temporary folder.
class XdgAppDataDir final : public AppDataDir {
public:
    explicit XdgAppDataDir(std::string identifier);
    tl::expected<std::filesystem::path, std::string> resolve() const override;

private:
    std::string m_identifier;
};

// A fixed answer, for unit tests: a folder, or the failure text.
class FixedAppDataDir final : public AppDataDir {
public:
    explicit FixedAppDataDir(tl::expected<std::filesystem::path, std::string> answer) : m_answer(std::move(answer)) {}
    tl::expected<std::filesystem::path, std::string> resolve() const override { return m_answer; }

private:
    tl::expected<std::filesystem::path, std::string> m_answer;
};

}  // namespace stallwise::platform

#include "core/result.h"
#include "platform/file_io.h"

namespace stallwise::platform {

// The folder, or the CommandError `app_data_unavailable` carrying the
// resolver's text. Does not create the folder.
inline Result<std::filesystem::path> resolve_app_data_dir(const AppDataDir& dir) {
    auto folder = dir.resolve();
    if (!folder) return fail(command_error_from_string(folder.error(), error_code::app_data_unavailable));
    return *folder;
}

// The folder as resolve_app_data_dir gives it, created with any missing
// parents; one that cannot be created gives `app_data_create_failed` with the
// system's text.
inline Result<std::filesystem::path> create_app_data_dir(const AppDataDir& dir) {
    auto folder = resolve_app_data_dir(dir);
    if (!folder) return fail(folder.error());
    if (auto created = create_folder_all(*folder); !created) {
        return fail(command_error_from_string(created.error(), error_code::app_data_create_failed));
    }
    return folder;
}

}  // namespace stallwise::platform
