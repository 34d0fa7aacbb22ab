// How the shell answers one call the page posts through the bridge. The
// decisions are made in this order, each ending the call when it refuses:
//   1. the message must have parsed as JSON text of {cmd, args}
//      (parse_bridge_message): its refusal is answered first;
//   2. the permission check for the caller (acl::authorize);
//   3. a "shell:" name runs from the shell's operation table, at once (an
//      argument posted beside the message is read into its arguments first);
//   4. any other name goes to the command handler, and a name it does not
//      know is rejected with "Command <name> not found".
// Nothing here talks to GTK: the window is read through a WindowProbe and
// the answer goes out through a Reply, so the order is testable without a
// window.
#pragma once

#include <string>

#include <tl/expected.hpp>

#include "acl/acl.h"
#include "dispatch/dispatch_command.h"
#include "runtime/task_runtime.h"
#include "shell/bridge_message.h"
#include "shell/window_probe.h"

namespace stallwise::shell {

// Where a call can go. All three outlive every call (in the app they live
// for the process).
struct CallTargets {
    const WindowProbe& window;
    const dispatch::CommandBodies& commands;
    runtime::TaskRuntime& runtime;
};

// Answers one posted call, as parse_bridge_message read it, through `reply`,
// exactly once: at once, or from the main loop once a task command ends.
void route_call(tl::expected<BridgeCall, std::string> call, const acl::Caller& caller, const CallTargets& targets,
                dispatch::Reply reply);

}  // namespace stallwise::shell
