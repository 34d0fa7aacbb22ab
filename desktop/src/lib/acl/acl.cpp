#include "acl/acl.h"

namespace stallwise::acl {

// Interim check until the resolved permission table lands: own commands pass
// for a local caller; shell operations other than the version query are
// unknown.
std::optional<std::string> authorize(std::string_view command, const Caller& caller) {
    if (command.starts_with("shell:")) {
        if (command == "shell:app|version" && caller.origin == Origin::Local && caller.window_label == "main")
            return std::nullopt;
        return "Command " + std::string(command) + " not found";
    }
    if (caller.origin != Origin::Local) return "Command " + std::string(command) + " not allowed by ACL";
    return std::nullopt;
}

}  // namespace stallwise::acl
