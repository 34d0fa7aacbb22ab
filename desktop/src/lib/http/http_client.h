// The one HTTP client of the program. Implementations must be safe to call
// from several worker threads at once and keep one connection pool.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

namespace stallwise::http {

// One file part of a multipart form.
struct FormFile {
    std::string field;  // part name, e.g. "logo"
    std::string file_name;
    std::string content_type;  // e.g. "image/png"
    std::string bytes;
};

struct Request {
    std::string method;  // "GET", "POST", …
    std::string url;     // absolute https URL
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> body;    // sent as is when present
    std::optional<FormFile> form_file;  // a multipart body when present (body must be empty)
};

struct Response {
    int status = 0;
    std::string body;
    // Set when the reply's head arrived but its body could not be read whole
    // (cut short, timed out, over the size bound): the status is known, the
    // body is not. Callers treat this as a failed reply, not a failed send.
    std::optional<std::string> body_failure;
};

// Why an exchange failed before a reply head arrived, by what the vendor can
// do about it; each kind has one sentence for the vendor (failure_text.h).
enum class FailureKind {
    unreachable,         // no connection: name lookup, refused, proxy, cut off
    timed_out,           // the connect or total time limit ran out
    insecure,            // TLS could not be set up or the certificate was refused
    too_many_redirects,  // more redirects than the client follows
    not_built,           // the request could not be built or is not https
};

struct Failure {
    FailureKind kind = FailureKind::unreachable;
    // The client library's own words, for diagnosis on the standard error
    // stream. Never holds a header value (so never the session token).
    std::string detail;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual tl::expected<Response, Failure> send(const Request& request) = 0;
};

struct ClientSettings {
    // The product's agent as the cloud knows it; a Linux build is the same
    // product, so it sends the same text.
    std::string user_agent = "Stallwise-Windows/0.1.0";
    std::chrono::milliseconds connect_timeout{12'000};
    std::chrono::milliseconds total_timeout{40'000};
    long max_redirects = 2;
    // PEM certificates trusted beside the built-in roots (test and dev builds).
    std::string extra_ca_pem;
};

}  // namespace stallwise::http
