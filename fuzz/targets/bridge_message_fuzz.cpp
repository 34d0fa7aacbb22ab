// What the page posts over the bridge, from the message text to the
// arguments a command body would see: parse, permission check, extraction of
// every argument key by every extractor, and writing an extracted value back
// out as JSON (as api_request does with `body` and cache_write with `cache`).
// An input with a NUL byte is also posted split, as the bridge posts a cache
// document: the message before the NUL, the `cache` argument's text after
// it; once read, that argument must be judged exactly as the same text
// inside the message. Nothing the page posts may crash the shell; every
// refusal must be a text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "acl/acl.h"
#include "core/json_scan.h"
#include "core/json_text.h"
#include "ipc/args.h"
#include "ipc/posted_json.h"
#include "shell/bridge_message.h"

namespace {

using namespace stallwise;

constexpr std::string_view kKeys[] = {"token", "vendorId",      "cache",    "method", "path",
                                      "body",  "suggestedName", "contents", "url",    ""};
constexpr std::string_view kOwnCommands[] = {"device_identity",    "credential_set",       "credential_get",
                                             "credential_delete",  "cache_read",           "cache_write",
                                             "api_request",        "branding_logo_upload", "export_text_file",
                                             "export_binary_file", "open_external_url"};

void require(bool condition) {
    if (!condition) std::abort();
}

template <typename Extracted>
void check_refusal(const Extracted& extracted) {
    if (!extracted) require(!extracted.error().empty());
}

void check_split(std::string_view message, std::string_view argument) {
    auto split = shell::parse_bridge_message(message, ipc::RawArgument{"cache", argument, nullptr});
    if (!split) {
        require(split.error() == shell::parse_bridge_message(message).error());
        return;
    }
    require(split->raw.has_value() && split->raw->text == argument && !split->args.contains("cache"));
    Json args = split->args;
    const auto settled = ipc::settle_raw_argument(args, *split->raw);
    if (Json::parse(argument, nullptr, false).is_discarded()) {
        require(!settled && settled.error() == "invalid IPC message: not JSON text");
        return;
    }
    // One JSON value on its own is the same value inside the message.
    const auto whole = shell::parse_bridge_message(R"({"cmd":"x","args":{"cache":)" + std::string(argument) + "}}");
    require(settled.has_value() == whole.has_value());
    if (!settled) {
        require(settled.error() == whole.error());
        return;
    }
    require(args["cache"] == whole->args["cache"]);
    // What cache_write would store straight from the text is what the tree
    // writes.
    if (auto stored = canonical_json_text(argument, 512)) require(*stored == to_json_text(args["cache"]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        check_split(text.substr(0, nul), text.substr(nul + 1));
    }
    auto call = shell::parse_bridge_message(text);
    if (!call) {
        require(!call.error().empty());
        return 0;
    }
    require(call->args.is_object());

    // A remote page may never reach one of the program's own commands.
    const auto remote = acl::authorize(call->cmd, acl::Caller{acl::Origin::Remote, "main"});
    for (const auto own : kOwnCommands) {
        if (call->cmd == own) require(remote.has_value());
    }
    const auto local = acl::authorize(call->cmd, acl::Caller{acl::Origin::Local, "main"});
    if (local) require(!local->empty());

    for (const auto key : kKeys) {
        const auto& args = call->args;
        check_refusal(ipc::arg_text(args, key, call->cmd));
        check_refusal(ipc::arg_optional_text(args, key, call->cmd));
        check_refusal(ipc::arg_bytes(args, key, call->cmd));
        check_refusal(ipc::arg_optional_value(args, key, call->cmd));
        const auto value = ipc::arg_value(args, key, call->cmd);
        check_refusal(value);
        if (value) require(!to_json_text(*value).empty());
    }
    require(!ipc::command_not_found(call->cmd).empty());
    return 0;
}
