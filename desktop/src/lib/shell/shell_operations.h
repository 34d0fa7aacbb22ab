// The operations the shell answers itself, named "shell:<group>|<operation>".
// They run on the main thread after the permission check has let the call
// through. The table answers the read-only window, webview and application
// queries; every other operation the permission table allows (menus, trays,
// images, events, paths) is refused plainly, as it has no meaning in this
// shell. To answer one more, add a row and a function.
#pragma once

#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "core/json_text.h"
#include "shell/window_probe.h"

namespace stallwise::shell {

struct ShellQuery {
    const WindowProbe& window;
    const Json& args;
};

// The result as JSON, or the plain text the call is rejected with.
using ShellAnswer = tl::expected<Json, std::string>;

// `name` is a group-prefixed name the permission check has allowed. An
// operation without a row is rejected with
// "Command <name> is not supported on this platform".
ShellAnswer run_shell_operation(std::string_view name, const ShellQuery& query);

}  // namespace stallwise::shell
