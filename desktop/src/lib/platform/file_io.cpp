/*
 * Reads and writes whole files through raw POSIX calls, turning errno values into the "<message>
 * (os error N)" texts that callers pass on. A private FileDescriptor owns each opened descriptor,
 * so every early return closes it; write_whole_file closes it explicitly instead, so that a late
 * close error is still reported. read_file_bounded keeps the bare errno so callers can compare
 * against values such as EFBIG, and read_utf8_file adds the UTF-8 check on top of it. replace_file
 * renames a finished file over its target and then syncs the folder.
 */
#include "platform/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/utf8_text.h"

namespace stallwise::platform {
namespace {

// Shared by every string-error function so all of them report errors in the same text form.
tl::unexpected<std::string> os_failure(int error_number) { return tl::unexpected(os_error_text(error_number)); }

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    // A negative descriptor means nothing is owned: either open failed or close() already ran.
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    int get() const { return m_fd; }
    // Closes now and reports the close error (a deferred write error on some
    // file systems).
    int close() {
        const int result = ::close(m_fd);
        // Marking the descriptor as gone keeps the destructor from closing the number a second
        // time, when it may already belong to another file.
        m_fd = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

}  // namespace

std::string os_error_text(int error_number) {
    char buffer[256];
    // The GNU strerror_r may return a static string and leave the buffer untouched, so only its
    // return value is safe to use.
    const char* text = strerror_r(error_number, buffer, sizeof buffer);  // GNU form
    return std::string(text) + " (os error " + std::to_string(error_number) + ")";
}

bool attributes_readable(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

tl::expected<std::string, int> read_file_bounded(const std::filesystem::path& path, std::size_t max_bytes) {
    // O_CLOEXEC keeps the descriptor out of any child process started while the file is open.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return tl::unexpected(errno);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            // A read cut short by a signal is retried rather than reported as a failure.
            if (errno == EINTR) continue;
            return tl::unexpected(errno);
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        // The check runs after each append, so a 99-byte bound on a 100-byte file fails once the
        // chunk is in. Memory use stays near the bound plus one 64 KiB buffer, even for a source
        // that never ends.
        if (bytes.size() > max_bytes) return tl::unexpected(EFBIG);
    }
    return bytes;
}

tl::expected<std::string, std::string> read_utf8_file(const std::filesystem::path& path) {
    // The largest size_t acts as "no bound", so only a read error can make this fail.
    auto text = read_file_bounded(path, std::numeric_limits<std::size_t>::max());
    if (!text) return os_failure(text.error());
    if (!is_valid_utf8(*text)) return tl::unexpected<std::string>("stream did not contain valid UTF-8");
    return std::move(*text);
}

tl::expected<void, std::string> write_whole_file(const std::filesystem::path& path, std::string_view bytes,
                                                 bool durable) {
    // O_TRUNC drops any old content before the first write; the 0666 mode is reduced by the
    // process umask.
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.get() < 0) return os_failure(errno);
    std::size_t written = 0;
    while (written < bytes.size()) {
        // write may accept fewer bytes than asked, so the loop moves on past what was taken until
        // the whole view is written.
        const ssize_t put = ::write(file.get(), bytes.data() + written, bytes.size() - written);
        if (put < 0) {
            if (errno == EINTR) continue;
            return os_failure(errno);
        }
        written += static_cast<std::size_t>(put);
    }
    // fsync runs before the close, while the descriptor is still valid.
    if (durable && ::fsync(file.get()) != 0) return os_failure(errno);
    if (const int error = file.close(); error != 0) return os_failure(error);
    return {};
}

tl::expected<void, std::string> create_folder_all(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // create_directories leaves an existing folder without error, so only a real failure reaches
    // this branch.
    if (error) return os_failure(error.value());
    return {};
}

tl::expected<void, std::string> replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return os_failure(errno);
    // Without this the rename may not survive a power cut.
    const std::filesystem::path folder = to.has_parent_path() ? to.parent_path() : std::filesystem::path(".");
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0) return os_failure(errno);
    // EINVAL is skipped because some file systems cannot sync a directory; the rename itself has
    // already succeeded.
    if (::fsync(directory.get()) != 0 && errno != EINVAL) return os_failure(errno);
    return {};
}

}  // namespace stallwise::platform
