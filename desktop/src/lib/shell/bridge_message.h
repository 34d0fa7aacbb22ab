// The page's side of the IPC bridge and the parsing of what it posts. The
// page's script is untrusted input: anything it posts is checked here before
// a permission check or a command sees it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "core/json_text.h"

namespace stallwise::shell {

// Name of the script message handler the bridge posts to.
inline constexpr const char kBridgeHandlerName[] = "stallwise";

// The user script injected at document start into the top frame. It defines
// window.__STALLWISE__.invoke(cmd, args = {}, options), which posts the JSON
// text {"cmd":…,"args":…} and resolves with the parsed JSON result, or rejects
// with a plain string (never an Error object).
std::string_view bridge_script();

struct BridgeCall {
    std::string cmd;
    Json args;  // always an object
    // For a cache_write message of at least kStoredCacheMinBytes whose
    // document could be put in its stored form in one pass over the text:
    // that text, and `args` is then left empty. Saves building a tree of a
    // many-megabyte document only to write it out again.
    std::optional<std::string> cache_text = std::nullopt;
};

// Deepest nesting of arrays and objects a message may have, the message
// object itself counting as one. Command bodies copy and write out their
// arguments recursively, so an unbounded depth from the page would exhaust
// a thread's stack; real calls stay far below this (the cache document's own
// limit is 512).
inline constexpr int kMaxMessageDepth = 1024;

// Smaller cache_write messages always arrive as a tree in `args`.
inline constexpr std::size_t kStoredCacheMinBytes = 64 * 1024;

// Parses one posted message. The error side is the plain text the call is
// rejected with.
tl::expected<BridgeCall, std::string> parse_bridge_message(std::string_view text);

}  // namespace stallwise::shell
