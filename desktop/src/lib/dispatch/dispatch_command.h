// The command handler: matches one of the eleven command names, extracts the
// arguments the way the shell does, and runs the body on the main thread or
// hands the call to the task runtime.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <tl/expected.hpp>

#include "commands/commands.h"
#include "core/json_text.h"
#include "ipc/posted_json.h"
#include "runtime/task_runtime.h"

namespace stallwise::dispatch {

// How a call ends: the result as JSON text, or the text it is rejected with
// (a CommandError's JSON text or one of the shell's plain refusals).
using Answer = tl::expected<std::string, std::string>;
// Called exactly once per call, always on the main thread.
using Reply = std::function<void(Answer)>;

struct Invocation {
    std::string name;
    Json payload;  // the call's argument object
    Reply reply;
    // An argument posted as its own JSON text beside the message; not yet
    // in `payload`.
    std::optional<ipc::RawArgument> raw = std::nullopt;
};

// The bodies behind the eleven names. bind_commands() wires the real
// commands to one CommandEnv; tests put recording doubles here.
struct CommandBodies {
    std::function<Result<Json>()> device_identity;
    std::function<Result<Json>()> cache_read;
    // When set, answers cache_read instead, already as JSON text: a large
    // cache then never becomes a document tree on its way to the page.
    std::function<Result<std::string>()> cache_read_text;
    std::function<Result<Json>(const Json& cache)> cache_write;
    // When set, offered a `cache` posted as its own text first: it writes the
    // document straight from the text, or declines (nullopt) and the text is
    // read into a tree for cache_write.
    std::function<std::optional<Result<Json>>(std::string_view posted_text)> cache_write_text;
    std::function<Result<Json>(const std::string& token, const std::string& vendor_id)> credential_set;
    std::function<Result<Json>()> credential_get;
    std::function<Result<Json>()> credential_delete;
    std::function<Result<Json>(const std::string& suggested_name, const std::string& contents)> export_text_file;
    std::function<Result<Json>(const std::string& suggested_name, const std::vector<std::uint8_t>& contents)>
        export_binary_file;
    std::function<Result<Json>(const std::string& url)> open_external_url;
    // Tasks extract their own arguments; they run on a worker thread.
    std::function<TaskOutcome(const Json& payload)> api_request;
    std::function<TaskOutcome(const Json& payload)> branding_logo_upload;
};

// `env` must outlive every call (in the app it lives for the process).
CommandBodies bind_commands(CommandEnv& env);

// True when `call.name` is one of the eleven commands, or the call's raw
// argument is refused (as the same text inside the message would have been):
// the call is then answered through call.reply (at once for a synchronous
// command or a refusal, from the main loop once the task ends for a task
// command). False otherwise, without answering; the shell then rejects with
// "Command <name> not found".
// `bodies` and `runtime` must outlive any task started here.
bool dispatch_command(Invocation call, const CommandBodies& bodies, runtime::TaskRuntime& runtime);

}  // namespace stallwise::dispatch
