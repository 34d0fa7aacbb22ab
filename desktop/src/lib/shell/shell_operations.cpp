#include "shell/shell_operations.h"

#include <array>

#include "config/build_config.h"

namespace stallwise::shell {
namespace {

ShellAnswer app_version(const ShellQuery&) { return Json(config::kVersion); }
ShellAnswer app_name(const ShellQuery&) { return Json(config::kProductName); }
ShellAnswer window_title(const ShellQuery& query) { return Json(query.window.title()); }
ShellAnswer window_inner_size(const ShellQuery& query) {
    const auto [width, height] = query.window.inner_size();
    return Json{{"height", height}, {"width", width}};
}
ShellAnswer window_is_maximized(const ShellQuery& query) { return Json(query.window.is_maximized()); }
ShellAnswer window_is_visible(const ShellQuery& query) { return Json(query.window.is_visible()); }

struct Row {
    std::string_view name;
    ShellOperation run;
};

constexpr std::array kOperations{
    Row{"shell:app|version", app_version},
    Row{"shell:app|name", app_name},
    Row{"shell:window|title", window_title},
    Row{"shell:window|inner_size", window_inner_size},
    Row{"shell:window|is_maximized", window_is_maximized},
    Row{"shell:window|is_visible", window_is_visible},
};

}  // namespace

std::optional<ShellAnswer> run_shell_operation(std::string_view name, const ShellQuery& query) {
    for (const auto& row : kOperations)
        if (row.name == name) return row.run(query);
    return std::nullopt;
}

}  // namespace stallwise::shell
