#include "commands/commands.h"
#include "commands/export_text_file.h"

namespace stallwise {
namespace {

bool ends_in_pdf(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return tail == ".pdf";
}

}  // namespace

Result<Json> export_binary_file(CommandEnv& env, const std::string& suggested_name,
                                const std::vector<std::uint8_t>& contents) {
    std::string name = sanitize_export_name(suggested_name);
    // A name that is not a PDF's is dropped, not extended.
    if (!ends_in_pdf(name)) name = "Stallwise-receipt.pdf";
    static const std::vector<platform::FileFilter> filters = {{"PDF document", {"*.pdf"}}};
    const std::string_view bytes(reinterpret_cast<const char*>(contents.data()), contents.size());
    return save_export(env.dialogs, "Save Stallwise receipt", name, filters, bytes);
}

}  // namespace stallwise
