#pragma once
// Every reply body is one envelope: {success, data, message, errors:{code:[…]}}.
// The desktop client decides success by status and `success`, and takes the
// first element of errors.code as its error code, so refusals always carry one.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace devcloud {

using nlohmann::json;

struct Reply {
    int status = 200;
    json body;
    // When set, the whole reply body as JSON text already written; `body` is
    // then unused. Large replies take this form so their records are never
    // parsed into a tree only to be written out again.
    std::optional<std::string> text;
};

Reply ok(json data, std::string message);
// The same envelope as ok() gives, byte for byte, with `data` given as JSON
// text written by to_text (or joined from texts it wrote).
Reply ok_text(std::string_view data_text, const std::string& message);
Reply refusal(int status, std::string code, std::string message);

// Compact JSON text; invalid UTF-8 (never accepted on input) is replaced
// rather than thrown on, so writing a reply cannot fail.
std::string to_text(const json& value);

// The reply body's text: `text` when set, else `body` written by to_text.
std::string reply_text(const Reply& reply);

}  // namespace devcloud
