// The permission check the shell makes before any command runs. The table
// behind it is resolved at build time from the shell configuration's one
// capability and the permission manifests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace stallwise::acl {

// Where a call comes from: local only for a page served from the embedded
// scheme in the top frame of the main window; everything else is remote.
enum class Origin { Local, Remote };

// Shell operations are named "shell:<group>|<operation>"; the program's own
// eleven commands carry no prefix.
inline constexpr std::string_view kShellOperationPrefix = "shell:";

struct Caller {
    Origin origin = Origin::Remote;
    std::string_view window_label;  // "main"
};

// nullopt when the call may proceed; otherwise the shell's plain-text refusal
// "Command <name> not allowed by ACL". Shell operations pass only with a
// grant, so an unknown prefixed name is refused too. The program's own
// commands pass for a local caller only; the dispatcher answers an unprefixed
// name it does not know with "Command <name> not found".
std::optional<std::string> authorize(std::string_view command, const Caller& caller);

}  // namespace stallwise::acl
