#pragma once
// The HTTPS server: one dispatcher in front of the route table, so every
// answer (unknown route, wrong method, oversized body, internal fault) is an
// envelope with a fitting status.
#include <httplib.h>

#include <memory>

#include "context.h"

namespace devcloud {

class Server {
public:
    Server(Store& store, ServerConfig config);
    bool valid() const;  // false when the certificate or key could not be loaded
    // Binds to `host`: a given port, or any free one when port is 0. Returns
    // the port, or -1.
    int bind(const std::string& host, int port);
    bool listen();  // blocks until stop()
    void stop();
    void wait_until_ready() const;

private:
    void dispatch(const httplib::Request& req, httplib::Response& res);

    Store& m_store;
    ServerConfig m_config;
    Controls m_controls;
    std::unique_ptr<httplib::SSLServer> m_http;
};

}  // namespace devcloud
