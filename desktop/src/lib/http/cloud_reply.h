// One exchange with Stallwise Cloud and the rule that reads its reply. Shared
// by the request proxy and the logo upload, which differ only in how they
// word a refusal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/json_text.h"
#include "core/result.h"
#include "http/http_client.h"

namespace stallwise::http {

struct CloudReply {
    int status = 0;
    Json body;
};

// Sends the request and parses the whole reply body as JSON.
//  - no client: network_error "The HTTP client is not available.";
//  - nothing sent, or no reply head: network_error with the sentence for the
//    kind of failure (failure_text.h); the client's own text goes to stderr;
//  - head received but the body unreadable or not JSON: invalid_cloud_response
//    with the status.
Result<CloudReply> exchange_with_cloud(HttpClient* client, const Request& request);

// A reply is refused when its status lies outside 200..299, or when its body
// is an object whose `success` is the boolean false.
bool is_refusal(const CloudReply& reply);

// The refusal's own "message" when it is text, else `fallback`.
std::string refusal_message(const CloudReply& reply, std::string_view fallback);

// The text at a JSON pointer such as "/errors/code/0", when it is text.
std::optional<std::string> text_at(const Json& value, std::string_view pointer);

}  // namespace stallwise::http
