/*
 * Turns a request body into a JSON object or a client-ready refusal, checking in a fixed order:
 * emptiness, declared content type, bracket nesting depth, parse success, then object shape. The
 * depth scan runs on the raw text before json::parse, so a body nested too deeply is refused
 * without ever being built into a tree.
 */
#include "body.h"

#include <cctype>
#include <string>

namespace devcloud {

// Counts open brackets outside string literals and fails as soon as the count passes the limit;
// with max_depth 3, {"a":[{"b":[1]}]} reaches depth 4 at the second [ and returns false at once.
bool nesting_within(std::string_view text, int max_depth) {
    int depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                // Inside a string a backslash makes the next character literal, so \" does not end
                // the string and later brackets stay text.
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_depth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

namespace {

bool is_json_content_type(const std::string& value) {
    // Keeps only the media type before any parameter and compares it trimmed and lowercased, so
    // "Application/JSON; charset=utf-8" is accepted.
    std::string media = value.substr(0, value.find(';'));
    while (!media.empty() && std::isspace(static_cast<unsigned char>(media.back()))) media.pop_back();
    for (auto& ch : media) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return media == "application/json";
}

}  // namespace

Checked<json> json_object_body(const httplib::Request& req, bool empty_ok) {
    if (req.body.empty()) {
        if (empty_ok) return json::object();
        return tl::unexpected(refusal(400, "invalid_json", "The request body must be a JSON object."));
    }
    if (!is_json_content_type(req.get_header_value("Content-Type"))) {
        return tl::unexpected(refusal(415, "unsupported_media_type", "Send the request body as application/json."));
    }
    if (!nesting_within(req.body, kMaxJsonDepth)) {
        return tl::unexpected(refusal(400, "invalid_json", "The JSON body is nested too deeply."));
    }
    json parsed = json::parse(req.body, nullptr, false);
    if (parsed.is_discarded()) {
        return tl::unexpected(refusal(400, "invalid_json", "The request body is not valid JSON."));
    }
    if (!parsed.is_object()) {
        return tl::unexpected(refusal(422, "validation_failed", "The request body must be a JSON object."));
    }
    return parsed;
}

}  // namespace devcloud
