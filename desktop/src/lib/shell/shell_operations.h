// Operations the shell answers itself, named "shell:<group>|<operation>".
// They run on the main thread after the permission check. The table is
// meant to grow with read-only window queries: add a row and a function.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <tl/expected.hpp>

#include "core/json_text.h"

namespace stallwise::shell {

// What an operation may read of the main window. The GTK shell implements
// it; tests use a fixed double.
class WindowProbe {
public:
    virtual ~WindowProbe() = default;
    virtual std::string title() const = 0;
    virtual std::pair<int, int> inner_size() const = 0;
    virtual bool is_maximized() const = 0;
    virtual bool is_visible() const = 0;
};

struct ShellQuery {
    const WindowProbe& window;
    const Json& args;
};

// The result as JSON, or the plain text the call is rejected with.
using ShellAnswer = tl::expected<Json, std::string>;
using ShellOperation = ShellAnswer (*)(const ShellQuery&);

// nullopt when `name` is no shell operation; the caller then answers
// "Command <name> not found".
std::optional<ShellAnswer> run_shell_operation(std::string_view name, const ShellQuery& query);

}  // namespace stallwise::shell
