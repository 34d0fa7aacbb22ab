/*
 * Carries one parsed bridge call through its refusal checks, then to either the shell's operation
 * table or the command dispatcher, answering through the reply.
 */
#include "shell/route_call.h"

#include <string>
#include <utility>

#include "ipc/args.h"
#include "shell/shell_operations.h"

namespace stallwise::shell {

void route_call(tl::expected<BridgeCall, std::string> call, const acl::Caller& caller, const CallTargets& targets,
                dispatch::Reply reply) {
    if (!call) return reply(tl::unexpected(std::move(call.error())));

    if (auto refusal = acl::authorize(call->cmd, caller)) return reply(tl::unexpected(std::move(*refusal)));

    if (call->cmd.starts_with(acl::kShellOperationPrefix)) {
        // A raw argument is settled into args only on this path; the dispatcher is handed it
        // unsettled, as call->raw.
        if (call->raw) {
            if (auto settled = ipc::settle_raw_argument(call->args, *call->raw); !settled)
                return reply(tl::unexpected(std::move(settled.error())));
        }
        auto answer = run_shell_operation(call->cmd, ShellQuery{targets.window, call->args});
        if (!answer) return reply(tl::unexpected(std::move(answer.error())));
        return reply(to_json_text(*answer));
    }

    // Copied before cmd is moved into the request, so the not-found text can still name it.
    std::string name = call->cmd;
    if (!dispatch::dispatch_command({std::move(call->cmd), std::move(call->args), reply, std::move(call->raw)},
                                    targets.commands, targets.runtime))
        reply(tl::unexpected(ipc::command_not_found(name)));
}

}  // namespace stallwise::shell
