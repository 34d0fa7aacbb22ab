#include "acl/acl.h"

#include <algorithm>

#include "acl/permission_table.h"

namespace stallwise::acl {

namespace {

std::string not_allowed(std::string_view command) { return "Command " + std::string(command) + " not allowed by ACL"; }

// The grants of `key` in a table sorted by key; empty when absent.
std::span<const Grant> grants_of(std::span<const OperationGrants> table, std::string_view key) {
    auto it = std::lower_bound(table.begin(), table.end(), key,
                               [](const OperationGrants& entry, std::string_view k) { return entry.key < k; });
    if (it == table.end() || it->key != key) return {};
    return it->grants;
}

bool matches(std::span<const Grant> grants, const Caller& caller) {
    return std::any_of(grants.begin(), grants.end(), [&](const Grant& grant) {
        return grant.origin == caller.origin && grant.window == caller.window_label;
    });
}

}  // namespace

std::optional<std::string> authorize(std::string_view command, const Caller& caller) {
    // Nothing reaches the native side from content that is not the
    // application's own, whatever it asks for.
    if (caller.origin != Origin::Local) return not_allowed(command);

    // The program's own commands carry no permissions: the local caller
    // passes, and the dispatcher answers names it does not know.
    if (!command.starts_with(kShellOperationPrefix)) return std::nullopt;

    // A shell operation runs only with a grant; a name the table does not
    // know has none, so it is refused like any other ungranted operation
    // ("not found" is left for unprefixed names).
    const std::string_view key = command.substr(kShellOperationPrefix.size());
    if (matches(grants_of(kDeniedOperations, key), caller)) return not_allowed(command);
    if (!matches(grants_of(kAllowedOperations, key), caller)) return not_allowed(command);
    return std::nullopt;
}

}  // namespace stallwise::acl
