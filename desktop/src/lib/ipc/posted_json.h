// JSON text the page posts over the bridge, read the one way every part of a
// message is read. The page's script is untrusted input: these refusals are
// the plain texts the call is rejected with.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "core/json_text.h"
#include "ipc/args.h"

namespace stallwise::ipc {

// Deepest nesting of arrays and objects a message may have, the message
// object itself counting as one. Command bodies copy and write out their
// arguments recursively, so an unbounded depth from the page would exhaust
// a thread's stack; real calls stay far below this (the cache document's own
// limit is 512).
inline constexpr std::size_t kMaxMessageDepth = 1024;

// Levels a value of the call's argument object sits inside: the message
// object and `args`.
inline constexpr std::size_t kArgumentDepth = 2;

// One argument the page posted as its own JSON text beside the message
// rather than inside it (the bridge does so for a cache document, so the
// shell never looks for a many-megabyte value inside the message). Not yet
// read: a command that takes such text reads it itself; for every other use
// settle_raw_argument() puts it into the argument object.
struct RawArgument {
    std::string key;
    std::string_view text;
    std::shared_ptr<const void> owner;  // keeps `text` alive
};

// `text` as one JSON value nested inside `enclosing` levels of a message,
// read to its last byte: a NUL byte anywhere or a leading byte order mark
// makes it not JSON text. Refusals: "invalid IPC message: not JSON text",
// "invalid IPC message: nested deeper than 1024 levels".
tl::expected<Json, Refusal> parse_posted_json(std::string_view text, std::size_t enclosing);

// args[raw.key] = the value of raw.text, refused as the same value inside
// the message would have been.
tl::expected<void, Refusal> settle_raw_argument(Json& args, const RawArgument& raw);

}  // namespace stallwise::ipc
