/*
 * Prepares a built web UI folder for embedding. It reads every regular file into memory under a
 * "/"-rooted relative path, hashes scripts in the "'sha256-…'" source form, finds inline scripts
 * in HTML pages, and Brotli-compresses bytes. Inline scripts are found by a small scanner rather
 * than an HTML parser. The scanner searches for "<script" case-insensitively, skips quoted values
 * so that a ">" or "src" inside quotes does not count, and hashes the bytes up to the next
 * "</script". Failures come back as Expected values whose messages name the path.
 */
#include "assets.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

#include <brotli/encode.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

namespace stallwise::embedder {

namespace fs = std::filesystem;

namespace {

Expected<std::string> read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return failure("cannot open " + file.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Only a hard read error counts here, so an empty file reads as empty bytes.
    if (in.bad()) return failure("cannot read " + file.string());
    return bytes.str();
}

bool ends_with_ci(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    // Only the text side is folded to lower case, so the suffix must already be lower-case.
    return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Case-insensitive search for a lower-case needle.
std::size_t find_ci(std::string_view text, std::string_view needle, std::size_t from) {
    if (needle.size() > text.size()) return std::string_view::npos;
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        std::size_t j = 0;
        while (j < needle.size() && lower(text[i + j]) == needle[j]) ++j;
        if (j == needle.size()) return i;
    }
    return std::string_view::npos;
}

bool is_name_char(char c) {
    // Quotes and non-ASCII bytes count as name characters; only whitespace, "/", ">" and "="
    // separate names.
    return !(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/' || c == '>' || c == '=');
}

// Whether the attribute text of a start tag (between "<script" and ">")
// holds a src attribute. Quoted values are skipped so that a value such as
// data-x="src" does not count.
bool has_src_attribute(std::string_view attributes) {
    std::size_t i = 0;
    while (i < attributes.size()) {
        while (i < attributes.size() && !is_name_char(attributes[i])) ++i;
        std::size_t start = i;
        while (i < attributes.size() && is_name_char(attributes[i])) ++i;
        std::string name;
        for (std::size_t k = start; k < i; ++k) name += lower(attributes[k]);
        // Names are lower-cased before this comparison, so SRC or Src also count.
        if (name == "src") return true;
        while (i < attributes.size() && (attributes[i] == ' ' || attributes[i] == '\t' || attributes[i] == '\n' ||
                                         attributes[i] == '\r' || attributes[i] == '\f'))
            ++i;
        if (i < attributes.size() && attributes[i] == '=') {
            ++i;
            while (i < attributes.size() && (attributes[i] == ' ' || attributes[i] == '\t' || attributes[i] == '\n'))
                ++i;
            if (i < attributes.size() && (attributes[i] == '"' || attributes[i] == '\'')) {
                const char quote = attributes[i++];
                while (i < attributes.size() && attributes[i] != quote) ++i;
                // This steps past the closing quote. If the quote never closes, i ends past the
                // size and the outer loop stops.
                ++i;
            } else {
                while (i < attributes.size() && is_name_char(attributes[i])) ++i;
            }
        }
    }
    return false;
}

// End of a start tag that begins at `from`, honouring quoted values.
std::size_t tag_end(std::string_view html, std::size_t from) {
    char quote = 0;
    for (std::size_t i = from; i < html.size(); ++i) {
        if (quote) {
            // Inside quotes a ">" does not end the tag, so onclick="a>b" stays whole. An unclosed
            // tag yields npos.
            if (html[i] == quote) quote = 0;
        } else if (html[i] == '"' || html[i] == '\'') {
            quote = html[i];
        } else if (html[i] == '>') {
            return i;
        }
    }
    return std::string_view::npos;
}

}  // namespace

Expected<std::vector<AssetFile>> read_asset_folder(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) return failure("asset folder " + folder.string() + " does not exist");
    std::vector<AssetFile> files;
    // The error_code overloads turn listing errors into failures instead of exceptions.
    fs::recursive_directory_iterator it(folder, error), end;
    if (error) return failure("cannot list " + folder.string() + ": " + error.message());
    for (; it != end; it.increment(error)) {
        if (error) return failure("cannot list " + folder.string() + ": " + error.message());
        // Directories and other non-regular entries are skipped. An error while testing an entry
        // also just skips it.
        if (!it->is_regular_file(error)) continue;
        auto bytes = read_file(it->path());
        if (!bytes) return failure(bytes.error());
        // For example, folder/js/app.js becomes "/js/app.js", with "/" separators on every
        // platform.
        const std::string relative = fs::relative(it->path(), folder).generic_string();
        files.push_back({"/" + relative, std::move(*bytes)});
    }
    if (error) return failure("cannot list " + folder.string() + ": " + error.message());
    // Sorting makes the result independent of directory listing order, so the same folder always
    // gives the same order and the same hashes.
    std::sort(files.begin(), files.end(), [](const AssetFile& a, const AssetFile& b) { return a.path < b.path; });
    return files;
}

std::string script_hash_source(std::string_view bytes) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
    // The size is 4 * ((32 + 2) / 3) + 1 = 45: 44 Base64 characters plus the NUL that
    // EVP_EncodeBlock writes.
    std::array<unsigned char, 4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1> base64{};
    // The returned length excludes that NUL.
    const int length = EVP_EncodeBlock(base64.data(), digest.data(), static_cast<int>(digest.size()));
    return "'sha256-" + std::string(reinterpret_cast<const char*>(base64.data()), static_cast<std::size_t>(length)) +
           "'";
}

std::vector<std::string> global_script_hashes(const std::vector<AssetFile>& files) {
    std::vector<std::string> hashes;
    for (const AssetFile& file : files)
        if (file.path.ends_with(".js")) hashes.push_back(script_hash_source(file.bytes));
    return hashes;
}

std::vector<std::string> inline_script_hashes(std::string_view html) {
    std::vector<std::string> hashes;
    std::size_t at = 0;
    while ((at = find_ci(html, "<script", at)) != std::string_view::npos) {
        // 7 is the length of "<script".
        const std::size_t after_name = at + 7;
        if (after_name < html.size() && is_name_char(html[after_name])) {  // e.g. <scripts>
            at = after_name;
            continue;
        }
        const std::size_t open_end = tag_end(html, after_name);
        // An unclosed start tag or a missing "</script" ends the scan, so no later script is
        // hashed.
        if (open_end == std::string_view::npos) break;
        const std::size_t close = find_ci(html, "</script", open_end + 1);
        if (close == std::string_view::npos) break;
        if (!has_src_attribute(html.substr(after_name, open_end - after_name)))
            hashes.push_back(script_hash_source(html.substr(open_end + 1, close - open_end - 1)));
        // 8 is the length of "</script".
        at = close + 8;
    }
    return hashes;
}

bool is_html_page(std::string_view path) { return ends_with_ci(path, ".html") || ends_with_ci(path, ".htm"); }

Expected<std::string> brotli_compress(std::string_view bytes) {
    // BrotliEncoderMaxCompressedSize gives 0 when the input is too large, and the empty buffer is
    // then treated as a failure.
    std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
    std::size_t out_size = out.size();
    if (out.empty() || !BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                                              bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                              &out_size, reinterpret_cast<std::uint8_t*>(out.data())))
        return failure("Brotli compression failed");
    // The buffer is shrunk from the worst-case bound to the size the encoder actually wrote.
    out.resize(out_size);
    return out;
}

}  // namespace stallwise::embedder
