#include "shell/bridge_message.h"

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

}  // namespace

std::string_view bridge_script() { return kBridgeScript; }

tl::expected<BridgeCall, std::string> parse_bridge_message(std::string_view text) {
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
