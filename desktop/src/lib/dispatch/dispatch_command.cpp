/*
 * Routes a page's command call by exact name to a body in CommandBodies. Synchronous commands come
 * from a fixed table: they extract their arguments and reply before dispatch returns. Task
 * commands run their body on a runtime worker and reply through the runtime's main-thread queue.
 * An argument posted as separate text is first offered to the command's text runner, otherwise
 * merged into the payload. Bodies' results become Answer text through to_json_text and
 * CommandError::to_json.
 */
#include "dispatch/dispatch_command.h"

#include <array>
#include <string_view>

#include "ipc/args.h"

namespace stallwise::dispatch {
namespace {

using ipc::Extracted;

// A success becomes compact JSON text; a failure is rejected with the CommandError's JSON text.
Answer to_answer(const Result<Json>& result) {
    if (result) return to_json_text(*result);
    return tl::unexpected(result.error().to_json());
}

Answer to_answer(const TaskOutcome& outcome) {
    // A rejected outcome already holds plain refusal text and passes through unchanged; otherwise
    // the inner Result is converted as above.
    if (!outcome) return tl::unexpected(outcome.error());
    return to_answer(*outcome);
}

// Synchronous commands: extraction in the contract's key order, stopping at
// the first refusal, then the body.
using SyncRun = Answer (*)(const CommandBodies&, const Json& payload, std::string_view name);

Answer run_device_identity(const CommandBodies& b, const Json&, std::string_view) {
    return to_answer(b.device_identity());
}
Answer run_cache_read(const CommandBodies& b, const Json&, std::string_view) {
    // When bound, the text body wins, and its text reaches the page unparsed and never becomes a
    // tree.
    if (b.cache_read_text) {
        auto text = b.cache_read_text();
        if (!text) return tl::unexpected(text.error().to_json());
        return std::move(*text);
    }
    return to_answer(b.cache_read());
}
Answer run_cache_write(const CommandBodies& b, const Json& payload, std::string_view name) {
    // The document is read where it stands in the payload: a copy of a
    // many-megabyte tree cost as much as writing it out.
    if (payload.is_object()) {
        // When the key is present, the body gets a reference into the payload. A missing key, or a
        // payload that is not an object, goes to arg_value, which builds the refusal.
        if (const auto cache = payload.find("cache"); cache != payload.end()) return to_answer(b.cache_write(*cache));
    }
    auto cache = ipc::arg_value(payload, "cache", name);
    if (!cache) return tl::unexpected(cache.error());
    return to_answer(b.cache_write(*cache));
}
Answer run_credential_set(const CommandBodies& b, const Json& payload, std::string_view name) {
    // Arguments are taken in a fixed order and the first failure is the refusal, so an empty
    // payload reports token, not vendorId.
    auto token = ipc::arg_text(payload, "token", name);
    if (!token) return tl::unexpected(token.error());
    auto vendor_id = ipc::arg_text(payload, "vendorId", name);
    if (!vendor_id) return tl::unexpected(vendor_id.error());
    return to_answer(b.credential_set(*token, *vendor_id));
}
Answer run_credential_get(const CommandBodies& b, const Json&, std::string_view) {
    return to_answer(b.credential_get());
}
Answer run_credential_delete(const CommandBodies& b, const Json&, std::string_view) {
    return to_answer(b.credential_delete());
}
Answer run_export_text_file(const CommandBodies& b, const Json& payload, std::string_view name) {
    auto suggested = ipc::arg_text(payload, "suggestedName", name);
    if (!suggested) return tl::unexpected(suggested.error());
    auto contents = ipc::arg_text(payload, "contents", name);
    if (!contents) return tl::unexpected(contents.error());
    return to_answer(b.export_text_file(*suggested, *contents));
}
Answer run_export_binary_file(const CommandBodies& b, const Json& payload, std::string_view name) {
    auto suggested = ipc::arg_text(payload, "suggestedName", name);
    if (!suggested) return tl::unexpected(suggested.error());
    // Unlike the other runners, contents is extracted as bytes; the tests show elements outside 0
    // to 255 refused before the body.
    auto contents = ipc::arg_bytes(payload, "contents", name);
    if (!contents) return tl::unexpected(contents.error());
    return to_answer(b.export_binary_file(*suggested, *contents));
}
Answer run_open_external_url(const CommandBodies& b, const Json& payload, std::string_view name) {
    auto url = ipc::arg_text(payload, "url", name);
    if (!url) return tl::unexpected(url.error());
    return to_answer(b.open_external_url(*url));
}

// A command that reads an argument posted as its own text: an answer, or
// nullopt to have the text read into the payload first.
using TextRun = std::optional<Answer> (*)(const CommandBodies&, const ipc::RawArgument& raw);

std::optional<Answer> run_cache_write_text(const CommandBodies& b, const ipc::RawArgument& raw) {
    // Returns nullopt for any key but cache, when no text body is bound, or when the body
    // declines. Only then does dispatch parse the text into the payload.
    if (raw.key != "cache" || !b.cache_write_text) return std::nullopt;
    auto written = b.cache_write_text(raw.text);
    if (!written) return std::nullopt;
    return to_answer(*written);
}

struct SyncCommand {
    std::string_view name;
    SyncRun run;
    // Null for every command except cache_write, which alone has a text runner.
    TextRun run_text = nullptr;
};

// Dispatch passes each entry's name into its runner, so every refusal names the command it came
// from.
constexpr std::array kSyncCommands{
    SyncCommand{"device_identity", run_device_identity},
    SyncCommand{"cache_read", run_cache_read},
    SyncCommand{"cache_write", run_cache_write, run_cache_write_text},
    SyncCommand{"credential_set", run_credential_set},
    SyncCommand{"credential_get", run_credential_get},
    SyncCommand{"credential_delete", run_credential_delete},
    SyncCommand{"export_text_file", run_export_text_file},
    SyncCommand{"export_binary_file", run_export_binary_file},
    SyncCommand{"open_external_url", run_open_external_url},
};

struct TaskCommand {
    std::string_view name;
    // A pointer to a CommandBodies member, so one table serves whatever set of bodies dispatch is
    // given.
    std::function<TaskOutcome(const Json&)> CommandBodies::*body;
};

const std::array kTaskCommands{
    TaskCommand{"api_request", &CommandBodies::api_request},
    TaskCommand{"branding_logo_upload", &CommandBodies::branding_logo_upload},
};

}  // namespace

// Every lambda captures only the address of env, so each body, and every copy of the bodies, acts
// on the same environment.
CommandBodies bind_commands(CommandEnv& env) {
    CommandEnv* e = &env;
    CommandBodies bodies;
    bodies.device_identity = [e] { return stallwise::device_identity(*e); };
    bodies.cache_read = [e] { return stallwise::cache_read(*e); };
    bodies.cache_read_text = [e] { return stallwise::cache_read_text(*e); };
    bodies.cache_write = [e](const Json& cache) { return stallwise::cache_write(*e, cache); };
    bodies.cache_write_text = [e](std::string_view text) { return stallwise::cache_write_text(*e, text); };
    bodies.credential_set = [e](const std::string& token, const std::string& vendor_id) {
        return stallwise::credential_set(*e, token, vendor_id);
    };
    bodies.credential_get = [e] { return stallwise::credential_get(*e); };
    bodies.credential_delete = [e] { return stallwise::credential_delete(*e); };
    bodies.export_text_file = [e](const std::string& name, const std::string& contents) {
        return stallwise::export_text_file(*e, name, contents);
    };
    bodies.export_binary_file = [e](const std::string& name, const std::vector<std::uint8_t>& contents) {
        return stallwise::export_binary_file(*e, name, contents);
    };
    bodies.open_external_url = [e](const std::string& url) { return stallwise::open_external_url(*e, url); };
    bodies.api_request = [e](const Json& payload) { return stallwise::api_request(*e, payload); };
    bodies.branding_logo_upload = [e](const Json& payload) { return stallwise::branding_logo_upload(*e, payload); };
    return bodies;
}

bool dispatch_command(Invocation call, const CommandBodies& bodies, runtime::TaskRuntime& runtime) {
    // Exact match only: byte for byte, no trimming, no case folding.
    const SyncCommand* sync = nullptr;
    // The scan does not stop early; the names in the table are distinct, so at most one entry
    // matches.
    for (const auto& command : kSyncCommands) {
        if (command.name == call.name) sync = &command;
    }
    // A raw argument is dealt with before anything else. If settling it fails, that refusal is the
    // answer and the call counts as handled, even when the name matches no command.
    if (call.raw) {
        if (sync && sync->run_text) {
            if (auto answer = sync->run_text(bodies, *call.raw)) {
                call.reply(std::move(*answer));
                return true;
            }
        }
        if (auto settled = ipc::settle_raw_argument(call.payload, *call.raw); !settled) {
            call.reply(tl::unexpected(std::move(settled.error())));
            return true;
        }
        call.raw.reset();
    }
    // The raw text, if any, is now in payload, so the runner sees one argument object either way.
    if (sync) {
        call.reply(sync->run(bodies, call.payload, sync->name));
        return true;
    }
    for (const auto& command : kTaskCommands) {
        if (command.name != call.name) continue;
        // The task keeps a pointer to the body rather than a copy of the std::function.
        const auto* body = &(bodies.*command.body);
        // Payload and reply move into the task. The body runs on the worker and the reply is
        // posted back through to_main, so the page is answered on the main thread.
        runtime.spawn([body, &runtime, payload = std::move(call.payload), reply = std::move(call.reply)]() mutable {
            Answer answer = to_answer((*body)(payload));
            runtime.to_main(
                [reply = std::move(reply), answer = std::move(answer)]() mutable { reply(std::move(answer)); });
        });
        return true;
    }
    // No reply is sent here; the caller answers names that match no command.
    return false;
}

}  // namespace stallwise::dispatch
