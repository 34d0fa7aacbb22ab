/*
 * Builds the envelope replies: ok and refusal fill a json body, ok_text splices data text that is
 * already written into the same shape as a string, and reply_text picks whichever form a Reply
 * carries.
 */
#include "envelope.h"

namespace devcloud {

Reply ok(json data, std::string message) {
    return Reply{200,
                 json{{"success", true},
                      {"data", std::move(data)},
                      {"message", std::move(message)},
                      {"errors", json{{"code", json::array()}}}},
                 std::nullopt};
}

// Keys in the order ok()'s object writes them (sorted by name).
Reply ok_text(std::string_view data_text, const std::string& message) {
    // The message goes through to_text so it is quoted and escaped as a JSON string.
    const std::string message_text = to_text(message);
    std::string out;
    // The 64 extra bytes cover the fixed envelope text around data and message.
    out.reserve(data_text.size() + message_text.size() + 64);
    out += R"({"data":)";
    out += data_text;
    out += R"(,"errors":{"code":[]},"message":)";
    out += message_text;
    out += R"(,"success":true})";
    return Reply{200, json(), std::move(out)};
}

Reply refusal(int status, std::string code, std::string message) {
    return Reply{status,
                 json{{"success", false},
                      {"data", nullptr},
                      {"message", std::move(message)},
                      {"errors", json{{"code", json::array({std::move(code)})}}}},
                 std::nullopt};
}

// Indent -1 writes compact text, and ensure_ascii false leaves non-ASCII characters unescaped.
std::string to_text(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string reply_text(const Reply& reply) { return reply.text ? *reply.text : to_text(reply.body); }

}  // namespace devcloud
