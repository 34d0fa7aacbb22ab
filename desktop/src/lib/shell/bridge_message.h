// The page's side of the IPC bridge and the parsing of what it posts. The
// page's script is untrusted input: anything it posts is checked here before
// a permission check or a command sees it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "core/json_text.h"
#include "ipc/posted_json.h"

namespace stallwise::shell {

// Name of the script message handler the bridge posts to.
inline constexpr const char kBridgeHandlerName[] = "stallwise";

// The user script injected at document start into the top frame. It defines
// window.__STALLWISE__.invoke(cmd, args = {}, options), which posts the JSON
// text {"cmd":…,"args":…} and resolves with the parsed JSON result, or rejects
// with a plain string (never an Error object). A cache_write whose arguments
// are just `cache` is posted split instead: the array [message without the
// document, "cache", the document's JSON text], so the shell takes the
// document as it is instead of looking for it inside the message.
std::string_view bridge_script();

struct BridgeCall {
    std::string cmd;
    Json args;  // always an object
    // The argument posted beside the message, not yet read.
    std::optional<ipc::RawArgument> raw = std::nullopt;
};

using ipc::kMaxMessageDepth;

// Parses one posted message. The error side is the plain text the call is
// rejected with.
tl::expected<BridgeCall, std::string> parse_bridge_message(std::string_view text);

// Parses a message posted split: the message text, and one argument's key
// and JSON text, which stay unread in `raw` (replacing any argument of that
// key in the message).
tl::expected<BridgeCall, std::string> parse_bridge_message(std::string_view text, ipc::RawArgument raw);

}  // namespace stallwise::shell
