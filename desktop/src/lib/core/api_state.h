// The native layer's only application state, owned by the shell for the life
// of the process. base_url and client never change after start-up, so worker
// threads read them without locking; session is the one mutex of the layer.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace stallwise {

namespace http {
class HttpClient;
}

struct ApiState {
    std::string base_url;                      // "https://<api host>/api/v1", no trailing slash
    std::shared_ptr<http::HttpClient> client;  // the one HTTP client

    // The native copy of the session token. Hold the lock only to copy,
    // replace or empty the text: never across store calls or file I/O.
    std::mutex session_mutex;
    std::optional<std::string> session;
};

}  // namespace stallwise
