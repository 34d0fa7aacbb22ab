/*
 * Tests dispatch_command with a Recorder whose bodies log each run and echo their arguments. A
 * ManualRuntime runs tasks only when told to. The tests check several things: unknown and
 * near-miss names are left unanswered; synchronous commands answer without touching the runtime;
 * argument refusals stop before any body runs. Tasks reply only after both the worker step and the
 * main-loop step. A raw text argument is offered to the text body or merged into the payload.
 */
#include "dispatch/dispatch_command.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/testing_manual_runtime.h"

namespace stallwise::dispatch {
namespace {

using runtime::ManualRuntime;

// Every body records that it ran and echoes its arguments.
struct Recorder {
    // The runs in order, each as the command name plus its echoed arguments, so a test can compare
    // exactly which bodies ran and with what.
    std::vector<std::string> ran;

    // Every body captures note, which captures this, so the Recorder must outlive the bodies it
    // returns.
    CommandBodies bodies() {
        CommandBodies b;
        auto note = [this](std::string what) { ran.push_back(std::move(what)); };
        b.device_identity = [note] {
            note("device_identity");
            return Result<Json>(Json("windows-x"));
        };
        b.cache_read = [note] {
            note("cache_read");
            return Result<Json>(Json(nullptr));
        };
        b.cache_write = [note](const Json& cache) {
            // The cache is written back out with to_json_text, so the log shows the tree as the
            // body received it, with keys sorted.
            note("cache_write " + to_json_text(cache));
            return Result<Json>(Json(nullptr));
        };
        b.credential_set = [note](const std::string& token, const std::string& vendor) {
            note("credential_set " + token + " " + vendor);
            return Result<Json>(Json(nullptr));
        };
        b.credential_get = [note] {
            note("credential_get");
            // A message with a quote and a newline, to check that the rejected answer escapes
            // both.
            return Result<Json>(fail(command_error("No \"store\"\nhere.", error_code::credential_store_unavailable)));
        };
        b.credential_delete = [note] {
            note("credential_delete");
            return Result<Json>(Json(nullptr));
        };
        b.export_text_file = [note](const std::string& name, const std::string& contents) {
            note("export_text_file " + name + " " + contents);
            return Result<Json>(Json("/tmp/" + name));
        };
        b.export_binary_file = [note](const std::string& name, const std::vector<std::uint8_t>& contents) {
            note("export_binary_file " + name + " " + std::to_string(contents.size()));
            return Result<Json>(Json(nullptr));
        };
        b.open_external_url = [note](const std::string& url) {
            note("open_external_url " + url);
            return Result<Json>(Json(nullptr));
        };
        b.api_request = [note](const Json& payload) -> TaskOutcome {
            note("api_request");
            // A plain-text refusal on TaskOutcome's error side, which to_answer must pass through
            // unwrapped.
            if (!payload.contains("method")) return tl::unexpected(std::string("invalid args `method`"));
            return Result<Json>(Json{{"success", true}});
        };
        b.branding_logo_upload = [note](const Json&) -> TaskOutcome {
            note("branding_logo_upload");
            // A command error with status 413, to check that a task's rejection carries the status
            // field.
            return Result<Json>(fail(command_error("Logo too big.", error_code::logo_too_large, 413)));
        };
        return b;
    }
};

struct Outcome {
    // handled holds dispatch_command's return value; answer stays empty when no reply came.
    bool handled = false;
    std::optional<Answer> answer;
};

Outcome call(const CommandBodies& bodies, ManualRuntime& runtime, std::string name, std::string_view payload) {
    Outcome out;
    // The reply writes through a pointer into out, which lives until call returns, after the drain
    // has delivered any task reply.
    std::optional<Answer>* slot = &out.answer;
    out.handled = dispatch_command({std::move(name), Json::parse(payload), [slot](Answer a) { *slot = std::move(a); }},
                                   bodies, runtime);
    // Drains so that task commands have run and replied before the Outcome is read; synchronous
    // ones have already replied.
    runtime.drain();
    return out;
}

TEST(DispatchCommand, UnknownNamesAreLeftToTheShell) {
    Recorder recorder;
    const auto bodies = recorder.bodies();
    ManualRuntime runtime;
    // Near misses in case, spacing, separator and naming style, the empty name, a shell-style
    // name, and a name with a trailing NUL byte, which is why its length is given as 11.
    const std::string names[] = {"nope",
                                 "Cache_read",
                                 "CACHE_READ",
                                 "cache_read ",
                                 " cache_read",
                                 "cacheRead",
                                 "cache-read",
                                 "apiRequest",
                                 "",
                                 "shell:app|version",
                                 std::string("cache_read\0", 11)};
    for (const auto& name : names) {
        const auto out = call(bodies, runtime, name, "{}");
        // A miss must return false and must not reply, leaving the answer to the shell.
        EXPECT_FALSE(out.handled) << name;
        EXPECT_FALSE(out.answer.has_value()) << name;
    }
    // No body ran for any of the names.
    EXPECT_TRUE(recorder.ran.empty());
}

TEST(DispatchCommand, SynchronousCommandsAnswerAtOnce) {
    Recorder recorder;
    const auto bodies = recorder.bodies();
    ManualRuntime runtime;
    struct Case {
        const char* name;
        const char* payload;
        Answer answer;
        const char* ran;
    };
    // Payload key order does not matter: vendorId before token still passes token first. A cache
    // object reaches the body as a tree, shown here with keys sorted.
    const Case cases[] = {
        {"device_identity", "{}", "\"windows-x\"", "device_identity"},
        {"cache_read", R"({"ignored":1})", "null", "cache_read"},
        {"cache_write", R"({"cache":null})", "null", "cache_write null"},
        {"cache_write", R"({"cache":{"z":1,"a":2}})", "null", R"(cache_write {"a":2,"z":1})"},
        {"credential_set", R"({"vendorId":"v1","token":"t1"})", "null", "credential_set t1 v1"},
        {"credential_get", "{}",
         tl::unexpected(
             std::string(R"({"code":"credential_store_unavailable","message":"No \"store\"\nhere.","status":null})")),
         "credential_get"},
        {"export_text_file", R"({"suggestedName":"a.csv","contents":"x,y"})", "\"/tmp/a.csv\"",
         "export_text_file a.csv x,y"},
        {"export_binary_file", R"({"suggestedName":"r.pdf","contents":[0,255,37]})", "null",
         "export_binary_file r.pdf 3"},
        {"open_external_url", R"({"url":"https://stallwise.app"})", "null", "open_external_url https://stallwise.app"},
    };
    for (const auto& c : cases) {
        recorder.ran.clear();
        // A fresh runtime per case, so pending() shows whether this case queued anything.
        ManualRuntime unused;
        Outcome out;
        std::optional<Answer>* slot = &out.answer;
        out.handled = dispatch_command({c.name, Json::parse(c.payload), [slot](Answer a) { *slot = std::move(a); }},
                                       bodies, unused);
        EXPECT_TRUE(out.handled) << c.name;
        EXPECT_EQ(unused.pending(), 0u) << c.name << " must not go through the runtime";
        // Synchronous commands reply before dispatch returns, with no drain in between.
        ASSERT_TRUE(out.answer.has_value()) << c.name;
        EXPECT_EQ(*out.answer, c.answer) << c.name;
        EXPECT_EQ(recorder.ran, std::vector<std::string>{c.ran}) << c.name;
    }
}

TEST(DispatchCommand, ArgumentRefusalsNeverReachABody) {
    Recorder recorder;
    const auto bodies = recorder.bodies();
    ManualRuntime runtime;
    struct Case {
        const char* name;
        const char* payload;
        const char* refusal;
    };
    // Each refusal names the first argument that fails, in the runner's extraction order. It uses
    // the shell's wording for a missing key, a wrong type and a byte outside 0 to 255.
    const Case refusals[] = {
        {"credential_set", "{}",
         "invalid args `token` for command `credential_set`: command credential_set missing required key token"},
        {"credential_set", R"({"token":"t"})",
         "invalid args `vendorId` for command `credential_set`: command credential_set missing required key vendorId"},
        {"credential_set", R"({"token":"t","vendorId":7})",
         "invalid args `vendorId` for command `credential_set`: invalid type: integer `7`, expected a string"},
        {"cache_write", R"({"Cache":1})",
         "invalid args `cache` for command `cache_write`: command cache_write missing required key cache"},
        {"export_text_file", R"({"contents":"x"})",
         "invalid args `suggestedName` for command `export_text_file`: command export_text_file missing required key "
         "suggestedName"},
        {"export_binary_file", R"({"suggestedName":"r.pdf","contents":[0,256]})",
         "invalid args `contents` for command `export_binary_file`: invalid value: integer `256`, expected u8"},
        {"export_binary_file", R"({"suggestedName":"r.pdf","contents":[-1]})",
         "invalid args `contents` for command `export_binary_file`: invalid value: integer `-1`, expected u8"},
        {"open_external_url", R"({"url":null})",
         "invalid args `url` for command `open_external_url`: invalid type: null, expected a string"},
    };
    for (const auto& c : refusals) {
        const auto out = call(bodies, runtime, c.name, c.payload);
        EXPECT_TRUE(out.handled) << c.name;
        ASSERT_TRUE(out.answer.has_value()) << c.name;
        // The refusal is the plain text itself on the rejected side, not a CommandError's JSON.
        EXPECT_EQ(*out.answer, Answer(tl::unexpected(std::string(c.refusal)))) << c.name << " " << c.payload;
    }
    // No body ran for any refused call.
    EXPECT_TRUE(recorder.ran.empty());
}

TEST(DispatchCommand, TasksRunOnTheRuntimeAndReplyFromTheMainLoop) {
    Recorder recorder;
    const auto bodies = recorder.bodies();
    ManualRuntime runtime;

    std::optional<Answer> answer;
    EXPECT_TRUE(dispatch_command({"api_request", Json::parse(R"({"method":"GET","path":"/sync/pull","token":null})"),
                                  [&](Answer a) { answer = std::move(a); }},
                                 bodies, runtime));
    // dispatch returned before the body ran and before any reply
    EXPECT_TRUE(recorder.ran.empty());
    EXPECT_FALSE(answer.has_value());
    // Exactly one task is queued: the body, not yet the reply.
    ASSERT_EQ(runtime.pending(), 1u);
    runtime.run_next();  // the worker runs the body...
    EXPECT_EQ(recorder.ran, std::vector<std::string>{"api_request"});
    EXPECT_FALSE(answer.has_value());  // ...and hands the answer to the main loop
    runtime.drain();
    // The task's result reaches the reply as compact JSON text once the main-loop step runs.
    EXPECT_EQ(answer.value(), Answer(R"({"success":true})"));

    // The task's own refusal of an argument and a command error.
    EXPECT_EQ(call(bodies, runtime, "api_request", "{}").answer.value(),
              Answer(tl::unexpected(std::string("invalid args `method`"))));
    EXPECT_EQ(
        call(bodies, runtime, "branding_logo_upload", "{}").answer.value(),
        Answer(tl::unexpected(std::string(R"({"code":"logo_too_large","message":"Logo too big.","status":413})"))));
}

ipc::RawArgument raw(std::string key, std::string text) {
    // The owner travels with the text so the text's storage lives as long as the argument.
    auto owner = std::make_shared<const std::string>(std::move(text));
    return {std::move(key), *owner, owner};
}

// A document posted as its own text is offered to the text body first; when
// that declines, or for any other command, the text is read into the
// payload and the call goes on as if it had been inside the message.
TEST(DispatchCommand, ArgumentPostedAsText) {
    Recorder recorder;
    ManualRuntime runtime;
    auto bodies = recorder.bodies();
    std::optional<Answer> answer;
    const auto send = [&answer](Answer a) { answer = std::move(a); };

    // No text body bound: the tree.
    EXPECT_TRUE(dispatch_command({"cache_write", Json::object(), send, raw("cache", R"({"b":null,"a":[1,"x"]})")},
                                 bodies, runtime));
    // No cache_write_text is bound, so the text runner declines. The text is merged into the
    // payload, and cache_write gets the parsed tree.
    EXPECT_EQ(answer.value(), Answer("null"));
    EXPECT_EQ(recorder.ran, std::vector<std::string>{R"(cache_write {"a":[1,"x"],"b":null})"});

    std::vector<std::string> offered;
    // From here a text body is bound. It records every text offered, declines two particular texts
    // and fails all others with a command error.
    bodies.cache_write_text = [&offered](std::string_view text) -> std::optional<Result<Json>> {
        offered.emplace_back(text);
        if (text == "[\"declined\"]" || text == "[1,") return std::nullopt;
        return Result<Json>(fail(command_error("Disk full.", error_code::cache_write_failed)));
    };
    EXPECT_TRUE(dispatch_command({"cache_write", Json::object(), send, raw("cache", R"({"v":2})")}, bodies, runtime));
    // A failure from the text body is the answer itself, as the error's JSON text.
    EXPECT_EQ(answer.value(),
              Answer(tl::unexpected(command_error("Disk full.", error_code::cache_write_failed).to_json())));
    // cache_write did not run for that call; the log still holds only the first run.
    EXPECT_EQ(recorder.ran.size(), 1u);

    EXPECT_TRUE(
        dispatch_command({"cache_write", Json::object(), send, raw("cache", R"(["declined"])")}, bodies, runtime));
    // A decline falls back to the tree path: the text is parsed into the payload and cache_write
    // answers.
    EXPECT_EQ(answer.value(), Answer("null"));
    EXPECT_EQ(recorder.ran.back(), R"(cache_write ["declined"])");
    // Both texts were offered once each, in call order.
    EXPECT_EQ(offered, (std::vector<std::string>{R"({"v":2})", R"(["declined"])"}));
    offered.clear();

    // Declined by the text body, then refused as inside the message, before
    // cache_write runs.
    EXPECT_TRUE(dispatch_command({"cache_write", Json::object(), send, raw("cache", "[1,")}, bodies, runtime));
    // The declined text is not valid JSON, so settling it gives the IPC refusal that the same text
    // inside the message would get.
    EXPECT_EQ(answer.value(), Answer(tl::unexpected(std::string("invalid IPC message: not JSON text"))));
    // cache_write did not run for the unparseable text.
    EXPECT_EQ(recorder.ran.size(), 2u);

    EXPECT_EQ(offered, std::vector<std::string>{"[1,"});

    // Another key, or another command: never offered to the text body.
    offered.clear();
    // The key Cache is not cache, so the text runner declines without offering it. The merged
    // payload still lacks cache, and arg_value refuses it.
    EXPECT_TRUE(dispatch_command({"cache_write", Json::object(), send, raw("Cache", "1")}, bodies, runtime));
    EXPECT_EQ(answer->error(),
              "invalid args `cache` for command `cache_write`: command cache_write missing required key cache");
    // open_external_url has no text runner, so the raw url is merged and extracted as if it had
    // been in the message.
    EXPECT_TRUE(dispatch_command({"open_external_url", Json::object(), send, raw("url", R"("https://x.test/")")},
                                 bodies, runtime));
    EXPECT_EQ(recorder.ran.back(), "open_external_url https://x.test/");
    // Neither the wrong key nor the other command reached the text body.
    EXPECT_TRUE(offered.empty());
    // An unknown name with valid raw text settles it, then returns false without replying.
    EXPECT_FALSE(dispatch_command({"nope", Json::object(), send, raw("cache", "1")}, bodies, runtime));
}

}  // namespace
}  // namespace stallwise::dispatch
