// The shell operations answered from the application context: application
// queries, read-only window and webview queries, and a plain refusal for the
// operations the permission table allows but that have no meaning in this
// shell (menus, trays, images, events, paths).
//
// The shell tries its own operation table first and this one after it:
//   if (!answer) answer = run_context_operation(name, query);
#pragma once

#include <optional>
#include <string_view>

#include "shell/shell_operations.h"

namespace stallwise::shell {

// nullopt when `name` is not an operation the permission table allows; the
// shell then answers "Command <name> not found" (the permission check has
// refused every prefixed name without a grant before this runs).
std::optional<ShellAnswer> run_context_operation(std::string_view name, const ShellQuery& query);

}  // namespace stallwise::shell
