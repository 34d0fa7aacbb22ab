// Whole-file reads and writes with the operating system's error texts in the
// form the page is shown: "<system message> (os error N)".
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace stallwise::platform {

std::string os_error_text(int error_number);

// True when the path's attributes can be read (it exists, of any kind).
bool attributes_readable(const std::filesystem::path& path);

// The whole file's bytes, at most `max_bytes` of them: a longer file fails
// with EFBIG. The error is the errno value.
tl::expected<std::string, int> read_file_bounded(const std::filesystem::path& path, std::size_t max_bytes);

// The whole file as UTF-8 text; the error is the system's text, or "stream
// did not contain valid UTF-8".
tl::expected<std::string, std::string> read_utf8_file(const std::filesystem::path& path);

// Creates the file or replaces its whole content. With `durable` the bytes
// reach the disk (fsync) before this returns.
tl::expected<void, std::string> write_whole_file(const std::filesystem::path& path, std::string_view bytes,
                                                 bool durable = false);

// The folder with any missing parents; an existing folder is fine.
tl::expected<void, std::string> create_folder_all(const std::filesystem::path& path);

// Puts `from` in place of `to` in one step (rename within one folder), then
// makes the folder entry durable. Readers see the old file or the new one,
// never neither and never a part.
tl::expected<void, std::string> replace_file(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace stallwise::platform
