#include "commands/commands.h"
#include "commands/save_export.h"

namespace stallwise {

Result<Json> export_text_file(CommandEnv& env, const std::string& suggested_name, const std::string& contents) {
    std::string name = sanitize_export_name(suggested_name);
    if (name.empty()) name = "Stallwise-export.csv";
    static const std::vector<platform::FileFilter> filters = {{"CSV file", {"*.csv"}}, {"Text file", {"*.txt"}}};
    return save_export(env.dialogs, "Export from Stallwise", name, filters, contents);
}

}  // namespace stallwise
