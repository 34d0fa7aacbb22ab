#pragma once
// What every route handler gets, and the bearer-token check they share.
#include <httplib.h>

#include <optional>
#include <string>

#include "body.h"
#include "controls.h"
#include "store.h"

namespace devcloud {

struct ServerConfig {
    std::string cert_file;
    std::string key_file;
    // Origin logos are served from, e.g. "https://127.0.0.1:8443": the same
    // origin as the API so the app's image policy admits it.
    std::string public_url;
    bool test_controls = false;
};

struct Context {
    Store& store;
    const ServerConfig& config;
    Controls& controls;
};

struct Caller {
    Vendor vendor;
    std::string token_digest;
};

// The signed-in vendor behind the request's bearer token.
Checked<Caller> authenticate(Context& ctx, const httplib::Request& req);

// A handler answers with an envelope, or with nullopt when it wrote the
// response itself (served files).
using Handler = std::optional<Reply> (*)(Context&, const httplib::Request&, httplib::Response&);

}  // namespace devcloud
