#include "commands/commands.h"
#include "commands/save_export.h"
#include "core/ascii.h"

namespace stallwise {

Result<Json> export_binary_file(CommandEnv& env, const std::string& suggested_name,
                                const std::vector<std::uint8_t>& contents) {
    std::string name = sanitize_export_name(suggested_name);
    // A name that is not a PDF's is dropped, not extended.
    if (!ascii::ends_with_ignoring_case(name, ".pdf")) name = "Stallwise-receipt.pdf";
    static const std::vector<platform::FileFilter> filters = {{"PDF document", {"*.pdf"}}};
    const std::string_view bytes(reinterpret_cast<const char*>(contents.data()), contents.size());
    return save_export(env.dialogs, "Save Stallwise receipt", name, filters, bytes);
}

}  // namespace stallwise
