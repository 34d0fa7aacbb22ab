/*
 * Drives route_call end to end with a fixed window, a manually drained runtime and two recording
 * command bodies. For each case it checks the answer text, that exactly one reply arrived, and
 * which bodies ran. Each case pins one step of the decision order: parse refusals, permission
 * refusals for remote callers and ungranted shell names, table answers, the plain refusal for an
 * allowed operation without a row, dispatch of own commands, not-found names, and an argument
 * posted beside the message.
 */
#include "shell/route_call.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/testing_manual_runtime.h"
#include "shell/testing_fixed_window.h"

namespace stallwise::shell {
namespace {

// What one routed call left behind. The replies field counts every call of the reply, so a doubled
// or missing answer shows up.
struct Routed {
    std::vector<std::string> ran;  // the command bodies that ran
    std::optional<dispatch::Answer> answer;
    int replies = 0;
};

// `message` as the page posts it, or split with `beside` as the JSON text
// of its "value" argument.
Routed route(std::string_view message, acl::Origin origin, std::optional<std::string> beside = std::nullopt) {
    Routed out;
    dispatch::CommandBodies bodies;
    bodies.device_identity = [&out] {
        out.ran.push_back("device_identity");
        return Result<Json>(Json("windows-x"));
    };
    // Echoes the "value" argument when it is present, so the last case shows that the beside text
    // replaced the inline value 1 in args.
    bodies.api_request = [&out](const Json& payload) -> TaskOutcome {
        out.ran.push_back("api_request");
        if (payload.contains("value")) return Result<Json>(payload["value"]);
        return Result<Json>(Json{{"success", true}});
    };
    const FixedWindow window;
    runtime::ManualRuntime runtime;
    auto call = parse_bridge_message(message);
    // With `beside`, the message is parsed again carrying a RawArgument keyed "value"; the shared
    // owner keeps the text alive for as long as the call holds its view of it.
    if (beside) {
        auto owner = std::make_shared<const std::string>(*beside);
        call = parse_bridge_message(message, ipc::RawArgument{"value", *owner, owner});
    }
    route_call(std::move(call), acl::Caller{origin, "main"}, CallTargets{window, bodies, runtime},
               [&out](dispatch::Answer answer) {
                   ++out.replies;
                   out.answer = std::move(answer);
               });
    // Runs whatever the call queued on the runtime, so a task command's answer has arrived before
    // the result is read.
    runtime.drain();
    return out;
}

// The table shows Local callers running own commands without a grant, while Remote callers are
// refused every name, known or not.
const auto kLocal = acl::Origin::Local;
const auto kRemote = acl::Origin::Remote;

// Renders the answer as "resolve <json text>" or "reject <error>", the form every expected string
// in the table uses.
std::string answer_text(const Routed& routed) {
    if (!routed.answer) return "(no answer)";
    return *routed.answer ? "resolve " + **routed.answer : "reject " + routed.answer->error();
}

TEST(RouteCall, DecidesInOrder) {
    const struct {
        const char* what;
        std::string_view message;
        acl::Origin origin;
        std::string answer;
        std::vector<std::string> ran;
        // Defaults to none, so most cases leave it out of their initializer.
        std::optional<std::string> beside = std::nullopt;  // posted beside the message as its "value"
    } cases[] = {
        {"broken text is refused before the caller is looked at",
         "{\"cmd\":",
         kRemote,
         "reject invalid IPC message: not JSON text",
         {}},
        {"a message without a name", R"({"args":{}})", kRemote, "reject invalid IPC message: missing `cmd`", {}},
        {"an own command from other content",
         R"({"cmd":"device_identity"})",
         kRemote,
         "reject Command device_identity not allowed by ACL",
         {}},
        {"an allowed shell operation from other content",
         R"({"cmd":"shell:app|version"})",
         kRemote,
         "reject Command shell:app|version not allowed by ACL",
         {}},
        {"an unknown name from other content",
         R"({"cmd":"nothing"})",
         kRemote,
         "reject Command nothing not allowed by ACL",
         {}},
        {"an allowed shell operation answers from the table",
         R"({"cmd":"shell:app|version"})",
         kLocal,
         "resolve \"0.1.0\"",
         {}},
        {"a shell operation reads the window",
         R"({"cmd":"shell:window|title","args":{}})",
         kLocal,
         "resolve \"Stallwise\"",
         {}},
        {"a window setter is refused",
         R"({"cmd":"shell:window|set_title","args":{"value":"x"}})",
         kLocal,
         "reject Command shell:window|set_title not allowed by ACL",
         {}},
        {"an allowed operation without meaning here",
         R"({"cmd":"shell:menu|popup"})",
         kLocal,
         "reject Command shell:menu|popup is not supported on this platform",
         {}},
        {"an unknown shell operation has no grant either",
         R"({"cmd":"shell:window|fly"})",
         kLocal,
         "reject Command shell:window|fly not allowed by ACL",
         {}},
        {"the bare prefix", R"({"cmd":"shell:"})", kLocal, "reject Command shell: not allowed by ACL", {}},
        {"an own command runs without a grant",
         R"({"cmd":"device_identity"})",
         kLocal,
         "resolve \"windows-x\"",
         {"device_identity"}},
        {"a task command answers once its task ends",
         R"({"cmd":"api_request","args":{}})",
         kLocal,
         "resolve {\"success\":true}",
         {"api_request"}},
        {"an operation key without its prefix is no command",
         R"({"cmd":"app|version"})",
         kLocal,
         "reject Command app|version not found",
         {}},
        {"a name no handler knows",
         R"({"cmd":"credential_steal"})",
         kLocal,
         "reject Command credential_steal not found",
         {}},
        {"a shell operation refuses an argument beside that is no JSON",
         R"({"cmd":"shell:window|title","args":{}})",
         kLocal,
         "reject invalid IPC message: not JSON text",
         {},
         "[[["},
        {"a shell operation reads one that is",
         R"({"cmd":"shell:window|title","args":{}})",
         kLocal,
         "resolve \"Stallwise\"",
         {},
         R"({"a":1})"},
        {"a command refuses an argument beside that is no JSON",
         R"({"cmd":"api_request","args":{}})",
         kLocal,
         "reject invalid IPC message: not JSON text",
         {},
         "[[["},
        {"a command gets it among its arguments",
         R"({"cmd":"api_request","args":{"value":1}})",
         kLocal,
         "resolve {\"a\":1}",
         {"api_request"},
         R"({"a":1})"},
    };
    // The "[[[" cases expect the same not-JSON refusal whether the name is a shell operation or a
    // command, so the beside text is checked on both paths.
    for (const auto& c : cases) {
        const Routed routed = route(c.message, c.origin, c.beside);
        EXPECT_EQ(answer_text(routed), c.answer) << c.what;
        EXPECT_EQ(routed.replies, 1) << c.what;
        EXPECT_EQ(routed.ran, c.ran) << c.what;
    }
}

}  // namespace
}  // namespace stallwise::shell
