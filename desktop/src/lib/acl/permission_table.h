// The permission table resolved at build time from the shell configuration's
// capabilities and the permission manifests under desktop/permissions/.
// Operation keys are "<group>|<operation>"; the page invokes them as
// "shell:" + key.
#pragma once

#include <span>
#include <string_view>

#include "acl/acl.h"

namespace stallwise::acl {

// One grant: a caller of this origin in a window of this label. Only local
// grants exist: no capability names a remote address.
struct Grant {
    Origin origin;
    std::string_view window;
};

struct OperationGrants {
    std::string_view key;
    std::span<const Grant> grants;
};

// Every operation the manifests define, sorted (byte order).
extern const std::span<const std::string_view> kKnownOperations;
// Sorted by key.
extern const std::span<const OperationGrants> kAllowedOperations;
extern const std::span<const OperationGrants> kDeniedOperations;

}  // namespace stallwise::acl
