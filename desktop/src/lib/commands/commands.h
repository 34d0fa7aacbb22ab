// The eleven own commands the page may invoke. Each lives in its own file.
// The nine synchronous ones run on the main thread after the shell has
// extracted their arguments; the two tasks run on a worker thread and
// extract their own arguments from the payload.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "core/api_state.h"
#include "core/json_text.h"
#include "core/result.h"

namespace stallwise {

namespace platform {
class AppDataDir;
class CredentialStore;
class FileDialogs;
class UrlLauncher;
}  // namespace platform

// What the commands reach besides their arguments. Owned by the shell;
// nothing here comes from the page.
struct CommandEnv {
    ApiState& api;
    platform::AppDataDir& app_data;
    platform::CredentialStore& credentials;
    platform::FileDialogs& dialogs;
    platform::UrlLauncher& launcher;
};

Result<Json> device_identity(CommandEnv& env);
Result<Json> cache_read(CommandEnv& env);
// cache_read's answer as the JSON text the page receives: the same value and
// the same errors as to_json_text of cache_read's result, without building
// the document tree when the stored text is plain JSON (it always is when
// cache_write stored it).
Result<std::string> cache_read_text(CommandEnv& env);
Result<Json> cache_write(CommandEnv& env, const Json& cache);
// cache_write for the document's JSON text as the page posted it: when one
// pass over the text gives its stored form (it does for anything the page's
// JSON.stringify writes), that form is written with cache_write's steps and
// errors; otherwise nullopt, and the caller reads the text into a tree for
// cache_write, which decides as for any other document.
std::optional<Result<Json>> cache_write_text(CommandEnv& env, std::string_view posted_text);
Result<Json> credential_set(CommandEnv& env, const std::string& token, const std::string& vendor_id);
Result<Json> credential_get(CommandEnv& env);
Result<Json> credential_delete(CommandEnv& env);
Result<Json> export_text_file(CommandEnv& env, const std::string& suggested_name, const std::string& contents);
Result<Json> export_binary_file(CommandEnv& env, const std::string& suggested_name,
                                const std::vector<std::uint8_t>& contents);
Result<Json> open_external_url(CommandEnv& env, const std::string& url);

// Tasks: the outer error is the shell's plain-text refusal of a bad argument,
// the inner Result the command's own outcome.
using TaskOutcome = tl::expected<Result<Json>, std::string>;
TaskOutcome api_request(CommandEnv& env, const Json& payload);
TaskOutcome branding_logo_upload(CommandEnv& env, const Json& payload);

}  // namespace stallwise
