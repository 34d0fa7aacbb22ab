/*
 * Implements the api_request command. `api_request` reads method, path, optional token and
 * optional body from the payload, in that order, and returns the shell's refusal text for the
 * first missing or ill-typed one. `send_api_request` checks the method, then the route, then the
 * token. It then builds the request and exchanges it through the shared client in ApiState,
 * turning a cloud refusal into a CommandError with the reply's status.
 */
#include "commands/api_request.h"

#include <array>
#include <utility>

#include "commands/commands.h"
#include "core/ascii.h"
#include "core/session.h"
#include "http/cloud_reply.h"
#include "http/http_client.h"
#include "ipc/args.h"

namespace stallwise {
namespace {

// Named in the argument helpers' refusal text, e.g. "invalid args `path` for command
// `api_request`: ...".
constexpr std::string_view kCommand = "api_request";

struct Route {
    std::string_view method;
    std::string_view path;
};

// The routes the page may reach. "/branding/logo" is deliberately absent: the
// logo is uploaded only by branding_logo_upload, from a file the vendor picks.
constexpr std::array<Route, 7> kAllowedRoutes{{
    {"POST", "/login"},
    {"POST", "/sync"},
    {"POST", "/logout-device"},
    {"POST", "/branding/logo/remove"},
    {"GET", "/sync/pull"},
    {"GET", "/restore/manifest"},
    {"GET", "/restore/data"},
}};

// The one route that may be sent without a token.
constexpr std::string_view kTokenFreePath = "/login";

// The cloud names its own code, passed on as it came; cloud_error when it
// names none.
CommandError refusal(const http::CloudReply& reply) {
    // The code is the first entry of errors.code; as the tests show, a non-string entry or a
    // missing array falls back to cloud_error.
    return CommandError{http::text_at(reply.body, "/errors/code/0").value_or(std::string(error_code::cloud_error.text)),
                        http::refusal_message(reply, "Stallwise Cloud rejected the request."), reply.status};
}

}  // namespace

// Seven entries compared exactly; "get" or a trailing slash, space or query string never matches.
bool is_allowed_route(std::string_view method, std::string_view path) {
    for (const Route& route : kAllowedRoutes) {
        if (route.method == method && route.path == path) return true;
    }
    return false;
}

Result<Json> send_api_request(const ApiState& api, const ApiCall& call) {
    // The method is checked first, so "" and "GE T" get invalid_method rather than
    // route_not_allowed; "get" is a valid token and fails at the route check instead.
    if (!ascii::is_http_token(call.method))
        return fail(command_error("Unsupported HTTP method.", error_code::invalid_method));
    if (!is_allowed_route(call.method, call.path)) {
        return fail(command_error("This Stallwise Cloud route is not allowed by the desktop client.",
                                  error_code::route_not_allowed));
    }
    // A token of blanks is still a token: the cloud, not the desktop, judges it.
    if (call.path != kTokenFreePath && (!call.token || call.token->empty())) {
        return fail(session_expired());
    }

    http::Request request;
    request.method = call.method;
    request.url = api.base_url + call.path;
    request.headers.emplace_back("Accept", "application/json");
    // An Authorization header goes out whenever a token is present, including an empty one on
    // /login.
    if (call.token) request.headers.emplace_back("Authorization", "Bearer " + *call.token);
    // An absent body and a JSON null body both send no body and no Content-Type.
    if (call.body && !call.body->is_null()) {
        request.headers.emplace_back("Content-Type", "application/json");
        request.body = to_json_text(*call.body);
    }

    auto reply = http::exchange_with_cloud(api.client.get(), request);
    // Transport failures pass through as they are, e.g. an unreachable host or a token that cannot
    // form a header line.
    if (!reply) return fail(reply.error());
    if (http::is_refusal(*reply)) return fail(refusal(*reply));
    return std::move(reply->body);
}

TaskOutcome api_request(CommandEnv& env, const Json& payload) {
    auto method = ipc::arg_text(payload, "method", kCommand);
    if (!method) return tl::unexpected(method.error());
    auto path = ipc::arg_text(payload, "path", kCommand);
    if (!path) return tl::unexpected(path.error());
    auto token = ipc::arg_optional_text(payload, "token", kCommand);
    if (!token) return tl::unexpected(token.error());
    auto body = ipc::arg_optional_value(payload, "body", kCommand);
    // The first failing argument is the one reported, so an empty payload reports `method` even
    // though `path` is missing too.
    if (!body) return tl::unexpected(body.error());
    return send_api_request(env.api,
                            ApiCall{std::move(*method), std::move(*path), std::move(*token), std::move(*body)});
}

}  // namespace stallwise
