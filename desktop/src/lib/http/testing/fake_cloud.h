// Test support: a stand-in for Stallwise Cloud on a local HTTPS server that
// answers every GET and POST with one scripted reply and records what it got.
#pragma once

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "http/http_client_curl.h"
#include "http/testing/local_https_server.h"

namespace stallwise::http::testing {

struct ScriptedReply {
    int status = 200;
    std::string body = "{\"success\":true,\"data\":null}";
    std::string content_type = "application/json";
};

class FakeCloud {
public:
    FakeCloud() {
        // The loopback server must be reached directly, whatever the machine's proxy.
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
            ::unsetenv(name);
        }
        auto answer = [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard guard(m_mutex);
            response.status = m_reply.status;
            if (!m_reply.body.empty()) response.set_content(m_reply.body, m_reply.content_type.c_str());
        };
        m_https.on("GET", ".*", answer);
        m_https.on("POST", ".*", answer);
        m_https.start();
    }

    void reply(ScriptedReply reply) {
        std::lock_guard guard(m_mutex);
        m_reply = std::move(reply);
    }

    std::string base_url() const { return m_https.origin() + "/api/v1"; }
    std::vector<Received> received() const { return m_https.received(); }

    // A client that trusts this server (and the built-in roots).
    static std::shared_ptr<HttpClient> client() {
        ClientSettings settings;
        settings.extra_ca_pem = LocalHttpsServer::ca_pem();
        return *make_http_client(settings);
    }

private:
    LocalHttpsServer m_https;
    std::mutex m_mutex;
    ScriptedReply m_reply;
};

}  // namespace stallwise::http::testing
