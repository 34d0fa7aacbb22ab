// What the page posts over the bridge, from the message text to the
// arguments a command body would see: parse, permission check, extraction of
// every argument key by every extractor, and writing an extracted value back
// out as JSON (as api_request does with `body` and cache_write with `cache`).
// Nothing the page posts may crash the shell; every refusal must be a text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "acl/acl.h"
#include "core/json_text.h"
#include "ipc/args.h"
#include "shell/bridge_message.h"

namespace {

using namespace stallwise;

constexpr std::string_view kKeys[] = {"token", "vendorId", "cache",    "method", "path",
                                      "body",  "suggestedName", "contents", "url",    ""};
constexpr std::string_view kOwnCommands[] = {
    "device_identity", "credential_set", "credential_get",   "credential_delete",  "cache_read",
    "cache_write",     "api_request",    "branding_logo_upload", "export_text_file", "export_binary_file",
    "open_external_url"};

void require(bool condition) {
    if (!condition) std::abort();
}

template <typename Extracted>
void check_refusal(const Extracted& extracted) {
    if (!extracted) require(!extracted.error().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto call = shell::parse_bridge_message(text);
    if (!call) {
        require(!call.error().empty());
        return 0;
    }
    require(call->args.is_object());
    // A cache_write handed over in stored form carries exactly the text the
    // tree of its `cache` argument writes.
    if (call->cache_text) {
        require(call->cmd == "cache_write" && call->args.empty());
        require(*call->cache_text == to_json_text(Json::parse(text)["args"]["cache"]));
    }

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
