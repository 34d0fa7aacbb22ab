#include "shell/bridge_message.h"

#include "commands/cache_text.h"

#include <string>

namespace stallwise::shell {
namespace {

// Everything the page could later replace (JSON, Promise, the handler
// object) is captured before any page script runs. `options` is accepted for
// the page's convenience and ignored: no command reads call options.
constexpr std::string_view kBridgeScript = R"JS((function () {
  'use strict';
  if (window.__STALLWISE__) return;
  var handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.stallwise;
  if (!handler) return;
  var post = handler.postMessage.bind(handler);
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var PromiseCtor = Promise;
  function text(reason) {
    if (typeof reason === 'string') return reason;
    if (reason && typeof reason.message === 'string') return reason.message;
    return String(reason);
  }
  function invoke(cmd, args, options) {
    if (args === undefined) args = {};
    void options;
    var message;
    try {
      message = stringify({ cmd: cmd, args: args });
    } catch (error) {
      return PromiseCtor.reject('invalid IPC message: ' + text(error));
    }
    return new PromiseCtor(function (resolve, reject) {
      post(message).then(
        function (reply) {
          try {
            resolve(parse(reply));
          } catch (error) {
            reject('invalid IPC reply: ' + text(error));
          }
        },
        function (error) {
          reject(text(error));
        }
      );
    });
  }
  Object.defineProperty(window, '__STALLWISE__', {
    value: Object.freeze({ invoke: invoke }),
    writable: false,
    configurable: false,
    enumerable: false
  });
})();
)JS";

// For JSON text: true when a value (a container, a key or a scalar) starts
// while `limit` containers are already open, the depth at which the
// message is refused.
bool nested_deeper_than(std::string_view text, int limit) {
    int open = 0;
    bool in_string = false;
    bool escaped = false;
    for (const char c : text) {
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
            continue;
        }
        switch (c) {
        case ' ': case '\t': case '\n': case '\r': case ',': case ':':
            continue;
        case ']': case '}':
            --open;
            continue;
        default:
            if (open >= limit) return true;
            if (c == '[' || c == '{') ++open;
            if (c == '"') in_string = true;
        }
    }
    return false;
}

// The cache document's nesting the one-pass path takes on (the message and
// its args add two levels); real documents are four deep, deeper ones take
// the tree path.
constexpr std::size_t kStoredTextDepth = 64;

// True when `text`, a piece of canonical JSON text, is exactly one value:
// nothing at its top level follows the first value.
bool single_value(std::string_view text) {
    int depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (const char c : text) {
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            if (--depth < 0) return false;
        } else if (depth == 0 && (c == ',' || c == ':')) {
            return false;
        }
    }
    return depth == 0 && !in_string;
}

// A cache_write message put in its stored form in one pass: then exactly
// {"args":{"cache":<document>},"cmd":"cache_write"}. Anything else (other
// keys, a deep or unusual document, text that is not JSON) gives nullopt and
// the message takes the tree path, which decides as before.
std::optional<BridgeCall> stored_cache_write(std::string_view text) {
    constexpr std::string_view kHead = R"({"args":{"cache":)";
    constexpr std::string_view kTail = R"(},"cmd":"cache_write"})";
    if (text.size() < kStoredCacheMinBytes || text.find(R"("cache_write")") == std::string_view::npos) {
        return std::nullopt;
    }
    auto canonical = canonical_json_text(text, kStoredTextDepth + 2);
    if (!canonical || canonical->size() < kHead.size() + kTail.size()) return std::nullopt;
    if (!canonical->starts_with(kHead) || !canonical->ends_with(kTail)) return std::nullopt;
    const std::string_view document =
        std::string_view(*canonical).substr(kHead.size(), canonical->size() - kHead.size() - kTail.size());
    if (!single_value(document)) return std::nullopt;
    return BridgeCall{"cache_write", Json::object(), std::string(document)};
}

}  // namespace

std::string_view bridge_script() { return kBridgeScript; }

tl::expected<BridgeCall, std::string> parse_bridge_message(std::string_view text) {
    if (auto call = stored_cache_write(text)) return std::move(*call);
    // The parser itself does not recurse; the depth is measured by a scan of
    // the text (a parse callback did the same but tripled the parse time of
    // a large cache document) and judged once the text is known to be JSON.
    Json message = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (message.is_discarded()) return tl::unexpected(std::string("invalid IPC message: not JSON text"));
    if (nested_deeper_than(text, kMaxMessageDepth)) {
        return tl::unexpected("invalid IPC message: nested deeper than " + std::to_string(kMaxMessageDepth) +
                              " levels");
    }
    if (!message.is_object()) return tl::unexpected(std::string("invalid IPC message: not a JSON object"));
    const auto cmd = message.find("cmd");
    if (cmd == message.end()) return tl::unexpected(std::string("invalid IPC message: missing `cmd`"));
    if (!cmd->is_string()) return tl::unexpected(std::string("invalid IPC message: `cmd` must be a string"));
    BridgeCall call{cmd->get<std::string>(), Json::object()};
    if (const auto args = message.find("args"); args != message.end()) {
        if (!args->is_object()) return tl::unexpected(std::string("invalid IPC message: `args` must be an object"));
        call.args = std::move(*args);
    }
    return call;
}

}  // namespace stallwise::shell
