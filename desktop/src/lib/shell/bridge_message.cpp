/*
 * Holds the page-side bridge script and turns the text the page posts into a BridgeCall.
 * parse_bridge_message hands the raw text to ipc::parse_posted_json, then requires an object with
 * a string `cmd` and, if present, an object `args`, which defaults to {} when absent. The
 * two-argument form parses the message part of a split post the same way, then attaches the unread
 * argument and drops any argument of the same key from `args`. Every error is a plain string, the
 * text the page's promise is rejected with.
 */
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
  var keys = Object.keys;
  var prototypeOf = Object.getPrototypeOf;
  var plainPrototype = Object.prototype;
  var slice = String.prototype.slice;
  function text(reason) {
    if (typeof reason === 'string') return reason;
    if (reason && typeof reason.message === 'string') return reason.message;
    return String(reason);
  }
  // A cache_write of just a document is posted as [message, 'cache', the
  // document's text]. The text is cut from the arguments' own JSON text, so
  // it is exactly what the whole message would have held.
  function split(cmd, args) {
    if (cmd !== 'cache_write' || args === null || typeof args !== 'object') return undefined;
    if (prototypeOf(args) !== plainPrototype) return undefined;
    var own = keys(args);
    if (own.length !== 1 || own[0] !== 'cache') return undefined;
    var whole = stringify(args);
    // '{}' when the document has no JSON form (undefined, a function).
    if (whole.length < 10) return undefined;
    return [stringify({ cmd: cmd, args: {} }), 'cache', slice.call(whole, 9, whole.length - 1)];
  }
  function invoke(cmd, args, options) {
    if (args === undefined) args = {};
    void options;
    var message;
    try {
      message = split(cmd, args) || stringify({ cmd: cmd, args: args });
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

}  // namespace

// The script's split() relies on stringify({cache: X}) being '{"cache":' (9 characters), then X's
// text, then '}'. Slicing from 9 to length - 1 therefore yields X exactly: {cache: {a: 1}} gives
// '{"a":1}'. A result shorter than 10 characters is '{}', which means X had no JSON form.
std::string_view bridge_script() { return kBridgeScript; }

tl::expected<BridgeCall, std::string> parse_bridge_message(std::string_view text) {
    // Errors from the posted-text parser, including the depth and stray-byte refusals the tests
    // check, are passed through unchanged.
    auto parsed = ipc::parse_posted_json(text, 0);
    if (!parsed) return tl::unexpected(std::move(parsed.error()));
    Json& message = *parsed;
    // Strings, arrays, numbers and null are refused here, even when they are valid JSON.
    if (!message.is_object()) return tl::unexpected(std::string("invalid IPC message: not a JSON object"));
    const auto cmd = message.find("cmd");
    if (cmd == message.end()) return tl::unexpected(std::string("invalid IPC message: missing `cmd`"));
    if (!cmd->is_string()) return tl::unexpected(std::string("invalid IPC message: `cmd` must be a string"));
    // `args` starts as an empty object, so a message without `args` still reaches commands with an
    // object.
    BridgeCall call{cmd->get<std::string>(), Json::object()};
    if (const auto args = message.find("args"); args != message.end()) {
        // A present but null `args` is refused, unlike a missing one.
        if (!args->is_object()) return tl::unexpected(std::string("invalid IPC message: `args` must be an object"));
        call.args = std::move(*args);
    }
    return call;
}

tl::expected<BridgeCall, std::string> parse_bridge_message(std::string_view text, ipc::RawArgument raw) {
    auto call = parse_bridge_message(text);
    if (!call) return call;
    // The message's own value for the key is discarded, so the raw text is the only source for
    // that argument. With split posts the message carries "args":{}, so there is usually nothing
    // to erase.
    call->args.erase(raw.key);
    call->raw = std::move(raw);
    return call;
}

}  // namespace stallwise::shell
