#include <string>

#include "commands/commands.h"
#include "platform/app_data_dir.h"
#include "platform/file_io.h"
#include "platform/random_uuid.h"
#include "platform/utf8_text.h"

namespace stallwise {

namespace {
constexpr char kDeviceIdFileName[] = "device-id.txt";
// The product ships for Windows and the cloud sees its devices by this
// prefix; a Linux build is the same product, so it keeps the prefix.
constexpr char kDeviceIdPrefix[] = "windows-";
}  // namespace

Result<Json> device_identity(CommandEnv& env) {
    auto folder = platform::create_app_data_dir(env.app_data);
    if (!folder) return fail(folder.error());
    const auto file = *folder / kDeviceIdFileName;
    if (platform::attributes_readable(file)) {
        auto text = platform::read_utf8_file(file);
        if (!text) return fail(command_error_from_string(text.error(), error_code::device_id_read_failed));
        // An existing id is kept as it is, whatever its form.
        const std::string_view id = platform::trim_unicode_space(*text);
        if (!id.empty()) return Json(std::string(id));
    }
    auto uuid = platform::random_uuid_v4();
    if (!uuid) return fail(command_error_from_string(uuid.error(), error_code::device_id_write_failed));
    std::string id = kDeviceIdPrefix + *uuid;
    if (auto written = platform::write_whole_file(file, id); !written) {
        return fail(command_error_from_string(written.error(), error_code::device_id_write_failed));
    }
    return Json(std::move(id));
}

}  // namespace stallwise
