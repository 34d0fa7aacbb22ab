/*
 * Sends one request through the HttpClient and turns the outcome into a CloudReply holding the
 * status and the parsed JSON body, or into a command error. A failure before any reply head
 * becomes network_error with the vendor-facing sentence for its kind, while the client's own text
 * goes to stderr. A body that was cut off or is not JSON becomes invalid_cloud_response, carrying
 * the status that did arrive. is_refusal, refusal_message and text_at then read a CloudReply
 * without throwing.
 */
#include "http/cloud_reply.h"

#include <charconv>
#include <cstdio>

#include "http/failure_text.h"

namespace stallwise::http {
namespace {

// Deeper replies are refused: answering the page writes the value back out
// recursively, and an unbounded depth from outside must not exhaust a stack.
constexpr int kMaxDepth = 512;

// The whole body is parsed in one pass. The callback sees every event with its depth and only
// records when the bound is passed, returning true so nothing is dropped from the value. The check
// after parsing turns that record into an error. An empty body or trailing text throws and is
// caught below.
Result<Json> parse_body(const std::string& body, int status) {
    bool too_deep = false;
    auto guard = [&](int depth, Json::parse_event_t, Json&) {
        if (depth > kMaxDepth) too_deep = true;
        return true;
    };
    try {
        Json value = Json::parse(body, guard);
        if (too_deep) {
            return fail(command_error_from_string(
                "error decoding response body: nested deeper than " + std::to_string(kMaxDepth) + " levels",
                error_code::invalid_cloud_response, status));
        }
        return value;
    } catch (const Json::exception& error) {
        std::string text = error.what();
        // nlohmann prefixes its texts with "[json.exception.<kind>.<id>] ".
        if (text.starts_with("[json.exception.")) {
            const auto end = text.find("] ");
            if (end != std::string::npos) text.erase(0, end + 2);
        }
        return fail(command_error_from_string("error decoding response body: " + text,
                                              error_code::invalid_cloud_response, status));
    }
}

}  // namespace

Result<CloudReply> exchange_with_cloud(HttpClient* client, const Request& request) {
    if (!client) return fail(command_error("The HTTP client is not available.", error_code::network_error));
    auto sent = client->send(request);
    if (!sent) {
        // The vendor reads a sentence; the client's own words are kept for
        // whoever runs the app from a terminal. Neither holds the token.
        std::fprintf(stderr, "stallwise: %s %s failed: %s\n", request.method.c_str(), request.url.c_str(),
                     sent.error().detail.c_str());
        return fail(command_error(failure_sentence(sent.error().kind), error_code::network_error));
    }
    // The head did arrive, so its status travels with the error even though no body could be read.
    if (sent->body_failure) {
        return fail(command_error_from_string("error decoding response body: " + *sent->body_failure,
                                              error_code::invalid_cloud_response, sent->status));
    }
    auto body = parse_body(sent->body, sent->status);
    if (!body) return fail(body.error());
    return CloudReply{sent->status, std::move(*body)};
}

bool is_refusal(const CloudReply& reply) {
    // Status is checked first, so a 404 is refused whatever its body says. A 2xx body that is an
    // array, text or number is accepted. An object is refused only when "success" is the boolean
    // false; a missing or string "false" does not count.
    if (reply.status < 200 || reply.status > 299) return true;
    if (!reply.body.is_object()) return false;
    auto success = reply.body.find("success");
    return success != reply.body.end() && success->is_boolean() && !success->get<bool>();
}

std::string refusal_message(const CloudReply& reply, std::string_view fallback) {
    // Only a string at the top-level "message" counts. A number or object there, or a body that is
    // not an object, yields the fallback.
    if (auto message = text_at(reply.body, "/message")) return std::move(*message);
    return std::string(fallback);
}

// Takes one "/"-separated token per loop, stepping into an object by key or into an array by
// index. Example: "/errors/code/0" on {"errors":{"code":["E1"]}} goes to "errors", then "code",
// then index 0, returning "E1". An empty pointer names the root. A pointer not starting with "/"
// gives nothing.
std::optional<std::string> text_at(const Json& value, std::string_view pointer) {
    const Json* at = &value;
    while (!pointer.empty()) {
        if (pointer.front() != '/') return std::nullopt;
        pointer.remove_prefix(1);
        const auto end = pointer.find('/');
        const std::string_view step = pointer.substr(0, end);
        pointer = end == std::string_view::npos ? std::string_view() : pointer.substr(end);
        if (at->is_object()) {
            auto it = at->find(std::string(step));
            if (it == at->end()) return std::nullopt;
            at = &*it;
        } else if (at->is_array()) {
            std::size_t index = 0;
            auto [rest, ec] = std::from_chars(step.data(), step.data() + step.size(), index);
            if (ec != std::errc() || rest != step.data() + step.size() || step.empty() ||
                (step.size() > 1 && step.front() == '0') || index >= at->size()) {
                return std::nullopt;
            }
            at = &(*at)[index];
        } else {
            return std::nullopt;
        }
    }
    // The end point must itself be a string; numbers and booleans are not turned into text.
    if (!at->is_string()) return std::nullopt;
    return at->get<std::string>();
}

}  // namespace stallwise::http
