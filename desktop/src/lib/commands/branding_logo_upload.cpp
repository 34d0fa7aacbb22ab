/*
 * Lets the user pick a logo image in a native open dialog and posts it to the cloud's
 * /branding/logo endpoint as a multipart part named "logo". upload_branding_logo runs its checks
 * in a fixed order: the dialog result, the file's size from stat, the type from the extension,
 * then the stored session token. Any failed check returns before a request is built. Only then is
 * the file read, with a size bound, and sent with a bearer token, and the reply's /data/logo_url
 * becomes the result. branding_logo_upload adapts this to the command interface.
 */
#include "commands/branding_logo_upload.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>

#include "commands/commands.h"
#include "core/ascii.h"
#include "core/session.h"
#include "http/cloud_reply.h"
#include "http/http_client.h"
#include "platform/file_dialogs.h"
#include "platform/file_io.h"
#include "platform/utf8_text.h"

namespace stallwise {
namespace {

// One accepted extension, in lower case, and the MIME type sent with it.
struct LogoType {
    std::string_view extension;
    std::string_view content_type;
};

// Entries are lower case because logo_content_type compares them with the folded extension; jpg
// and jpeg share image/jpeg.
constexpr std::array<LogoType, 4> kLogoTypes{{
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"webp", "image/webp"},
}};

constexpr std::string_view kDialogTitle = "Choose your Stallwise logo";
// Part file name used when the chosen name is not valid UTF-8.
constexpr std::string_view kFallbackFileName = "stallwise-logo.png";

// Both cases are listed because the file chooser on this platform matches
// patterns case-sensitively, while an upper-case extension is accepted.
const std::vector<platform::FileFilter>& logo_filters() {
    // A function-local static is built once on first call, so the returned reference stays valid.
    static const std::vector<platform::FileFilter> filters{
        {"Logo image", {"*.png", "*.jpg", "*.jpeg", "*.webp", "*.PNG", "*.JPG", "*.JPEG", "*.WEBP"}}};
    return filters;
}

// The text's 2 MB matches kMaxLogoBytes: 2 × 1024 × 1024 = 2,097,152 bytes.
CommandError too_large() { return command_error("Choose a logo smaller than 2 MB.", error_code::logo_too_large); }

// The reply's own message is used when refusal_message finds one, else the fallback text; the
// reply status is kept.
CommandError upload_refusal(const http::CloudReply& reply) {
    return command_error_from_string(http::refusal_message(reply, "Stallwise could not upload this logo."),
                                     error_code::logo_upload_failed, reply.status);
}

}  // namespace

// rfind takes the last dot, so "logo.png.txt" yields "txt" and "logo." an empty extension, neither
// in the table; "b.Jpeg" folds to "jpeg" and gives image/jpeg.
std::optional<std::string_view> logo_content_type(std::string_view file_name) {
    const auto dot = file_name.rfind('.');
    // No dot, or only the dot that starts a hidden file's name: no extension.
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    const std::string_view extension = file_name.substr(dot + 1);
    if (!platform::is_valid_utf8(extension)) return std::nullopt;
    const std::string folded = ascii::to_lower(extension);
    for (const LogoType& type : kLogoTypes) {
        if (type.extension == folded) return type.content_type;
    }
    return std::nullopt;
}

Result<Json> upload_branding_logo(ApiState& api, platform::FileDialogs& dialogs) {
    // An error means the dialog itself failed; an empty optional means the user cancelled.
    auto chosen = dialogs.choose_open_path(logo_filters(), kDialogTitle);
    // The dialog layer failing is not a cancel: say so rather than resolve null.
    if (!chosen) return fail(command_error_from_string(chosen.error(), error_code::logo_read_failed));
    // Cancelling returns before the session is looked at, so it resolves null even when signed
    // out.
    if (!*chosen) return Json(nullptr);
    const std::filesystem::path& path = **chosen;

    struct stat info {};
    // A missing file fails here with its errno; a directory passes stat and fails later at the
    // read.
    if (::stat(path.c_str(), &info) != 0) return fail(os_error(error_code::logo_read_failed, errno));
    // st_size is signed, hence the cast; a file of exactly kMaxLogoBytes passes. Size comes before
    // type, so an oversized .gif reports too large.
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxLogoBytes) return fail(too_large());

    // Only the last path component counts, so a dot in a folder name cannot supply the extension.
    const std::string file_name = path.filename().string();
    const auto content_type = logo_content_type(file_name);
    if (!content_type) return fail(command_error("Choose a PNG, JPG, or WebP logo.", error_code::invalid_logo_type));

    // Copies the stored session out; an error is the session store's, an empty value means no
    // session.
    auto token = with_session(api, [](const std::optional<std::string>& session) { return session; });
    if (!token) return fail(token.error());
    if (!*token) return fail(session_expired());

    // The size was checked above; the bound only stops a file that grew
    // since, or a device or pipe behind a logo-like name, from filling memory.
    auto bytes = platform::read_file_bounded(path, kMaxLogoBytes);
    // EFBIG from the bounded read means the file outgrew the limit, reported like the size check.
    if (!bytes)
        return fail(bytes.error() == EFBIG ? too_large() : os_error(error_code::logo_read_failed, bytes.error()));

    http::Request request;
    request.method = "POST";
    // The base URL carries any prefix, e.g. ".../api/v1" gives ".../api/v1/branding/logo".
    request.url = api.base_url + "/branding/logo";
    request.headers.emplace_back("Accept", "application/json");
    request.headers.emplace_back("Authorization", "Bearer " + **token);
    // The extension still decides the content type even when the fallback name replaces the file
    // name.
    request.form_file = http::FormFile{
        "logo",
        platform::is_valid_utf8(file_name) ? file_name : std::string(kFallbackFileName),
        std::string(*content_type),
        std::move(*bytes),
    };

    auto reply = http::exchange_with_cloud(api.client.get(), request);
    if (!reply) return fail(reply.error());
    // A refusal covers both an error status and a body that reports failure with status 200.
    if (http::is_refusal(*reply)) return fail(upload_refusal(*reply));
    // Only a string at /data/logo_url is returned; a missing or numeric value resolves null.
    if (auto address = http::text_at(reply->body, "/data/logo_url")) return Json(std::move(*address));
    return Json(nullptr);
}

// The command takes no arguments, so the request Json is ignored.
TaskOutcome branding_logo_upload(CommandEnv& env, const Json&) { return upload_branding_logo(env.api, env.dialogs); }

}  // namespace stallwise
