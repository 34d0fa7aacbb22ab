#include "server.h"

#include <sys/socket.h>

#include <openssl/ssl.h>

#include <csignal>
#include <cstdio>
#include <thread>

#include "routes/routes.h"

namespace devcloud {
namespace {

// Large enough for a sync change holding a big catalogue and for a 2 MiB
// logo with its form overhead; anything larger is refused unread.
constexpr size_t kMaxBodyBytes = 8 * 1024 * 1024;

void write_reply(httplib::Response& res, const Reply& reply) {
    res.status = reply.status;
    res.set_content(reply_text(reply), "application/json");
}

Reply refusal_for_status(int status) {
    switch (status) {
    case 400:
        return refusal(400, "bad_request", "The request could not be read.");
    case 404:
        return refusal(404, "not_found", "There is no such Stallwise Cloud route.");
    case 405:
        return refusal(405, "method_not_allowed", "This route does not take that method.");
    case 413:
        return refusal(413, "payload_too_large", "The request body is too large.");
    case 414:
        return refusal(414, "uri_too_long", "The request address is too long.");
    default:
        return refusal(status, "request_failed", "The request could not be carried out.");
    }
}

bool route_matches(const Route& route, const std::string& path) {
    if (route.prefix) return path.size() > route.path.size() && path.compare(0, route.path.size(), route.path) == 0;
    return path == route.path;
}

}  // namespace

Server::Server(Store& store, ServerConfig config)
    : m_store(store),
      m_config(std::move(config)),
      m_http(std::make_unique<httplib::SSLServer>(m_config.cert_file.c_str(), m_config.key_file.c_str())) {
    // A client that goes away mid-reply (or a dropped reply) must not end the
    // process through SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    m_http->set_payload_max_length(kMaxBodyBytes);
    m_http->set_read_timeout(30, 0);
    m_http->set_write_timeout(30, 0);
    // Small replies on a kept-alive connection would otherwise wait for the
    // client's delayed acknowledgement (about 40 ms each).
    m_http->set_tcp_nodelay(true);
    // SO_REUSEADDR alone, in place of the library's SO_REUSEPORT: a restart
    // binds the port while the last run's connections (or a test listener's)
    // still sit in TIME_WAIT, which SO_REUSEPORT allows only when those
    // sockets had it too; and a second devcloud on a port in use fails to bind
    // instead of silently sharing the connections with the first.
    m_http->set_socket_options([](socket_t sock) {
        const int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { dispatch(req, res); };
    m_http->Get(".*", handler);
    m_http->Post(".*", handler);
    m_http->Put(".*", handler);
    m_http->Patch(".*", handler);
    m_http->Delete(".*", handler);
    m_http->Options(".*", handler);
    // Failures found by the HTTP layer itself (unreadable request, body over
    // the limit, unknown method) get an envelope too.
    m_http->set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) write_reply(res, refusal_for_status(res.status));
        return httplib::Server::HandlerResponse::Handled;
    }));
    m_http->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        write_reply(res, refusal(500, "server_error", "The stand-in cloud failed to handle this request."));
    });
    m_http->set_logger([](const httplib::Request& req, const httplib::Response& res) {
        // Method, path and status only: headers and bodies carry tokens and passwords.
        std::fprintf(stderr, "devcloud: %s %s %d\n", req.method.c_str(), req.path.c_str(), res.status);
    });
}

bool Server::valid() const { return m_http->is_valid(); }

int Server::bind(const std::string& host, int port) {
    const int bound =
        port == 0 ? m_http->bind_to_any_port(host.c_str()) : (m_http->bind_to_port(host.c_str(), port) ? port : -1);
    if (bound > 0 && m_config.public_url.empty()) m_config.public_url = "https://" + host + ":" + std::to_string(bound);
    return bound;
}

bool Server::listen() { return m_http->listen_after_bind(); }

void Server::stop() { m_http->stop(); }

void Server::wait_until_ready() const {
    while (!m_http->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void Server::dispatch(const httplib::Request& req, httplib::Response& res) {
    Context ctx{m_store, m_config, m_controls};
    const bool is_control = req.path.rfind("/__control/", 0) == 0;
    if (m_config.test_controls && !is_control) {
        const auto before = m_controls.before(req.path);
        if (before.delay.count() > 0) std::this_thread::sleep_for(before.delay);
        if (before.fail) {
            res.status = before.fail->status;
            res.set_content(before.fail->body, before.fail->content_type);
            return;
        }
    }

    const Route* found = nullptr;
    std::string allowed;
    for (const auto& route : routes()) {
        if (route.control && !m_config.test_controls) continue;
        if (!route_matches(route, req.path)) continue;
        if (route.method == req.method || (route.method == "GET" && req.method == "HEAD")) {
            found = &route;
            break;
        }
        if (!allowed.empty()) allowed += ", ";
        allowed += route.method;
    }
    if (!found) {
        if (allowed.empty()) {
            write_reply(res, refusal(404, "not_found", "There is no Stallwise Cloud route " + req.path + "."));
        } else {
            res.set_header("Allow", allowed);
            write_reply(
                res, refusal(405, "method_not_allowed", req.path + " takes " + allowed + ", not " + req.method + "."));
        }
        return;
    }

    try {
        if (auto reply = found->handler(ctx, req, res)) write_reply(res, *reply);
    } catch (const StoreError& error) {
        std::fprintf(stderr, "devcloud: store failure: %s\n", error.what());
        write_reply(res, refusal(500, "server_error", "The stand-in cloud could not store this request."));
    }

    if (m_config.test_controls && !is_control) {
        // A late reply: the change is applied, its answer comes after the client
        // may have given up on it.
        if (const auto late = m_controls.late_after(req.path); late.count() > 0) std::this_thread::sleep_for(late);
        // Dropping after the change was applied: the client sees the connection
        // close without any reply, as when a network fails mid-exchange.
        if (m_controls.drop_after(req.path) && req.ssl) ::shutdown(SSL_get_fd(req.ssl), SHUT_RDWR);
    }
}

}  // namespace devcloud
