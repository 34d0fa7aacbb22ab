// The cloud request proxy: the page's only road to Stallwise Cloud for JSON
// requests, limited to a fixed list of routes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/api_state.h"
#include "core/json_text.h"
#include "core/result.h"

namespace stallwise {

// One call's arguments, as the page gave them.
struct ApiCall {
    std::string method;
    std::string path;
    std::optional<std::string> token;
    std::optional<Json> body;  // JSON null counts as no body
};

// True exactly for the allow-listed (method, path) pairs; compared byte for
// byte, with no normalisation of case, slashes, encoding or query.
bool is_allowed_route(std::string_view method, std::string_view path);

// Checks the call, sends it with the shared client and applies the cloud's
// status and envelope rule. Resolves with the whole reply body.
Result<Json> send_api_request(const ApiState& api, const ApiCall& call);

}  // namespace stallwise
