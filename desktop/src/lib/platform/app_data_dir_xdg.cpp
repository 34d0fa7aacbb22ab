/*
 * Resolves the per-user data folder by the XDG rules. An absolute XDG_DATA_HOME wins. Otherwise
 * the home folder comes from HOME or, failing that, from the account's password entry, with
 * .local/share appended. An error text is returned only when no absolute home folder can be found.
 */
#include "platform/app_data_dir.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace stallwise::platform {

XdgAppDataDir::XdgAppDataDir(std::string identifier) : m_identifier(std::move(identifier)) {}

tl::expected<std::filesystem::path, std::string> XdgAppDataDir::resolve() const {
    if (const char* data_home = std::getenv("XDG_DATA_HOME"); data_home != nullptr && data_home[0] == '/') {
        return std::filesystem::path(data_home) / m_identifier;
    }
    std::string home;
    if (const char* env_home = std::getenv("HOME"); env_home != nullptr && env_home[0] == '/') {
        home = env_home;
    } else {
        // No usable HOME: fall back to the account's entry, as the shells do.
        long size = sysconf(_SC_GETPW_R_SIZE_MAX);
        // sysconf gives -1 when the system sets no limit, so a 16384-byte buffer is used then.
        std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
        passwd entry{};
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr && found->pw_dir[0] == '/') {
            home = found->pw_dir;
        }
    }
    // Only absolute paths were copied into home, so empty here means neither source gave one.
    if (home.empty()) {
        return tl::unexpected<std::string>(
            "The user's data folder could not be found: neither XDG_DATA_HOME "
            "nor a home folder is set.");
    }
    return std::filesystem::path(home) / ".local" / "share" / m_identifier;
}

}  // namespace stallwise::platform
