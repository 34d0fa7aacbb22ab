/*
 * Tests the libcurl client from make_http_client against loopback HTTPS and plain HTTP servers.
 * They check the failure kinds it reports (not_built, insecure, too_many_redirects, timed_out,
 * unreachable) and the body_failure text it attaches to replies whose status did arrive. Most
 * tests register handlers on the fixture's server, start it, build a client that trusts the test
 * certificate, send, and then inspect what the server recorded. The fixture clears the proxy
 * variables before any client exists, so loopback traffic goes straight to the server.
 */
#include "http/http_client_curl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "http/testing/local_https_server.h"

namespace stallwise::http {
namespace {

using testing::LocalHttpServer;
using testing::LocalHttpsServer;
using namespace std::chrono_literals;

// Fixture shared by every test: one HTTPS server that already has a /ok route, plus helpers that
// build a trusting client and a bare GET request.
class HttpClientCurl : public ::testing::Test {
protected:
    void SetUp() override {
        // The loopback servers must be reached directly, whatever the machine's proxy.
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
            // The client takes proxies from these environment variables, so they are cleared here,
            // before client() is ever called.
            unsetenv(name);
        }
        // /ok is registered on the raw server rather than through on(), so calls to it never
        // appear in received().
        https.server().Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"ok\":true}", "application/json");
        });
    }

    // Every client built here trusts the test certificate on top of the built-in roots; if the
    // build fails, libcurl's text is printed with the failed expectation.
    std::shared_ptr<HttpClient> client(ClientSettings settings = {}) {
        settings.extra_ca_pem = LocalHttpsServer::ca_pem();
        auto made = make_http_client(settings);
        EXPECT_TRUE(made.has_value()) << made.error();
        return *made;
    }

    // Only the method and URL are set; headers, body and form keep their defaults.
    static Request get(std::string url) {
        Request request;
        request.method = "GET";
        request.url = std::move(url);
        return request;
    }

    // TearDown runs before the fixture's members are destroyed, so the flag is already set when
    // the server's destructor waits for its handler threads.
    void TearDown() override { stopping = true; }

    // Lets slow handlers end early; declared before the server, which joins
    // its handler threads when it is destroyed.
    std::atomic<bool> stopping{false};
    LocalHttpsServer https;
};

TEST_F(HttpClientCurl, RefusesPlainHttpAndRedirectsToIt) {
    LocalHttpServer plain;
    plain.on("GET", "/hit",
             [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
    plain.start();
    https.on("GET", "/to-http",
             [&plain](const httplib::Request&, httplib::Response& res) { res.set_redirect(plain.origin() + "/hit"); });
    https.start();

    // A plain http URL is refused while the request is being built, so the kind is not_built and
    // nothing reaches the plain server.
    auto direct = client()->send(get(plain.origin() + "/hit"));
    ASSERT_FALSE(direct.has_value());
    EXPECT_EQ(direct.error().kind, FailureKind::not_built);
    EXPECT_NE(direct.error().detail.find("not supported"), std::string::npos) << direct.error().detail;

    auto redirected = client()->send(get(https.origin() + "/to-http"));
    ASSERT_FALSE(redirected.has_value());
    EXPECT_EQ(redirected.error().kind, FailureKind::insecure) << redirected.error().detail;
    // The only recorded call is /to-http, and the plain server's empty list shows the redirect was
    // never followed.
    EXPECT_EQ(https.received().size(), 1u);
    EXPECT_TRUE(plain.received().empty());
}

TEST_F(HttpClientCurl, FollowsTwoRedirectsAndRefusesAThird) {
    // Builds the chain /r3 → /r2 → /r1 → /ok, so /rN needs N redirects before it reaches a real
    // reply.
    for (int hop = 1; hop <= 3; ++hop) {
        // For example, hop 1 points /r1 at /ok and hop 3 points /r3 at /r2.
        const std::string next = hop == 1 ? "/ok" : "/r" + std::to_string(hop - 1);
        https.on("GET", "/r" + std::to_string(hop),
                 [next](const httplib::Request&, httplib::Response& res) { res.set_redirect(next); });
    }
    https.start();
    auto http = client();

    // /r2 → /r1 → /ok is two redirects, which the client still follows.
    auto two = http->send(get(https.origin() + "/r2"));
    ASSERT_TRUE(two.has_value()) << two.error().detail;
    EXPECT_EQ(two->status, 200);
    EXPECT_EQ(two->body, "{\"ok\":true}");
    EXPECT_FALSE(two->body_failure);

    // /r3 needs a third redirect, and that one is refused.
    auto three = http->send(get(https.origin() + "/r3"));
    ASSERT_FALSE(three.has_value());
    EXPECT_EQ(three.error().kind, FailureKind::too_many_redirects) << three.error().detail;
}

TEST_F(HttpClientCurl, TotalTimeoutCutsASlowHeadOrBody) {
    // Both replies would take ten seconds; the limit is far below that and
    // far above a loopback handshake, even on a loaded machine.
    https.on("GET", "/slow-body", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [&](std::size_t, httplib::DataSink& sink) {
            // The loop runs 200 × 50 ms, which is ten seconds. The stopping flag ends it at
            // teardown, and a failed write, meaning the client has gone, ends it at once.
            for (int i = 0; i < 200 && !stopping; ++i) {
                if (!sink.write("x", 1)) return false;
                std::this_thread::sleep_for(50ms);
            }
            sink.done();
            return true;
        });
    });
    https.on("GET", "/slow-head", [&](const httplib::Request&, httplib::Response& res) {
        // The status line is only sent when the handler returns, so the client sees no head for up
        // to ten seconds.
        for (int i = 0; i < 200 && !stopping; ++i) std::this_thread::sleep_for(50ms);
        res.set_content("late", "text/plain");
    });
    https.start();
    ClientSettings settings;
    settings.total_timeout = 2s;
    auto http = client(settings);

    const auto started = std::chrono::steady_clock::now();
    auto body = http->send(get(https.origin() + "/slow-body"));
    // An 8 s bound is well under the ten seconds the reply would take, yet leaves room above the 2
    // s limit.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 8s);
    // The status arrived before the limit, so the cut shows up as a reply carrying body_failure,
    // not as an error.
    ASSERT_TRUE(body.has_value()) << body.error().detail;
    EXPECT_EQ(body->status, 200);
    ASSERT_TRUE(body->body_failure);
    EXPECT_NE(body->body_failure->find("timed out"), std::string::npos) << *body->body_failure;

    // Here no status arrived in time, so the whole send fails as timed_out.
    auto head = http->send(get(https.origin() + "/slow-head"));
    ASSERT_FALSE(head.has_value());
    EXPECT_EQ(head.error().kind, FailureKind::timed_out) << head.error().detail;
}

TEST_F(HttpClientCurl, ReportsBodiesCutShortOrTooLargeWithTheirStatus) {
    https.on("GET", "/short", [](const httplib::Request&, httplib::Response& res) {
        res.status = 502;
        // Promises 100 bytes. The 502 status still reaches the client, and the case below expects
        // it alongside the body failure.
        res.set_content_provider(100, "application/json", [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset > 0) return false;  // drop the connection after ten of the promised bytes
            sink.write("{\"success\"", 10);
            return true;
        });
    });
    https.on("GET", "/huge-declared", [](const httplib::Request&, httplib::Response& res) {
        // Only the declared length exceeds kMaxReplyBytes and the provider writes nothing, so the
        // expected failure can only come from the length header.
        res.set_content_provider(kMaxReplyBytes + 1, "application/json",
                                 [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
    });
    https.on("GET", "/huge-chunked", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/json", [](std::size_t offset, httplib::DataSink& sink) {
            // Sends 1 MiB blocks with no declared length. Blocks go out at offsets 0 through 64
            // MiB, and the call at 65 MiB ends the stream, so 65 MiB is offered in all.
            static const std::string block(1 << 20, ' ');
            if (offset > kMaxReplyBytes) {
                sink.done();
                return true;
            }
            return sink.write(block.data(), block.size());
        });
    });
    https.start();
    auto http = client();

    struct Case {
        const char* path;
        int status;
        const char* failure;
    };
    // For /short the expected substring is empty, which find always matches, so only the presence
    // of body_failure is checked there.
    for (const Case& c : {Case{"/short", 502, ""}, Case{"/huge-declared", 200, "larger than 64 MiB"},
                          Case{"/huge-chunked", 200, "larger than 64 MiB"}}) {
        SCOPED_TRACE(c.path);
        auto reply = http->send(get(https.origin() + c.path));
        ASSERT_TRUE(reply.has_value()) << reply.error().detail;
        EXPECT_EQ(reply->status, c.status);
        ASSERT_TRUE(reply->body_failure);
        EXPECT_NE(reply->body_failure->find(c.failure), std::string::npos) << *reply->body_failure;
    }
}

TEST_F(HttpClientCurl, SendsExactlyTheGivenRequest) {
    https.on("GET", "/cookie", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Set-Cookie", "session=abc; Path=/");
        res.set_content("{}", "application/json");
    });
    for (const char* method : {"GET", "POST", "PUT"}) {
        https.on(method, "/echo",
                 [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
    }
    https.start();
    auto http = client();
    // This reply sets a cookie; the loop below checks that none of the later requests carries it
    // back.
    ASSERT_TRUE(http->send(get(https.origin() + "/cookie")));

    // The fourth slot holds the body and the fifth the form file; std::nullopt leaves a slot
    // unused.
    Request empty_post{"POST", https.origin() + "/echo", {{"Accept", "application/json"}}, std::nullopt, std::nullopt};
    Request json_get{
        "GET", https.origin() + "/echo", {{"Content-Type", "application/json"}}, "{\"a\":1}", std::nullopt};
    Request plain_put{"PUT", https.origin() + "/echo", {}, "raw", std::nullopt};
    Request form{"POST",
                 https.origin() + "/echo",
                 {},
                 std::nullopt,
                 FormFile{"logo", "shop.png", "image/png", std::string("\x89PNG\0\x01", 6)}};
    for (const Request* request : {&empty_post, &json_get, &plain_put, &form}) {
        auto reply = http->send(*request);
        ASSERT_TRUE(reply.has_value()) << reply.error().detail;
        EXPECT_EQ(reply->status, 200);
    }

    const auto seen = https.received();
    // One /cookie call plus the four requests above, so index 0 is /cookie and indices 1 to 4
    // follow the order sent.
    ASSERT_EQ(seen.size(), 5u);
    for (const auto& request : seen) {
        EXPECT_EQ(request.header("User-Agent"), "Stallwise-Windows/0.1.0");
        EXPECT_FALSE(request.has_header("Cookie"));
        EXPECT_FALSE(request.has_header("Expect"));
    }
    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].header("Accept"), "application/json");
    // A POST with no body still declares a zero length.
    EXPECT_EQ(seen[1].header("Content-Length"), "0");
    EXPECT_FALSE(seen[1].has_header("Content-Type"));
    EXPECT_EQ(seen[1].body, "");

    EXPECT_EQ(seen[2].method, "GET");
    EXPECT_EQ(seen[2].header("Content-Type"), "application/json");
    EXPECT_EQ(seen[2].header("Content-Length"), "7");  // the test server does not read GET bodies

    EXPECT_EQ(seen[3].method, "PUT");
    EXPECT_FALSE(seen[3].has_header("Content-Type"));
    EXPECT_EQ(seen[3].body, "raw");

    EXPECT_EQ(seen[4].method, "POST");
    // rfind with position 0 returns 0 only when the header starts with the prefix, since the
    // boundary value varies from request to request.
    EXPECT_EQ(seen[4].header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
    ASSERT_EQ(seen[4].files.count("logo"), 1u);
    const auto& part = seen[4].files.find("logo")->second;
    EXPECT_EQ(part.filename, "shop.png");
    EXPECT_EQ(part.content_type, "image/png");
    EXPECT_EQ(part.content, std::string("\x89PNG\0\x01", 6));
}

TEST_F(HttpClientCurl, RefusesUnsafeHeadersWithoutSendingAnything) {
    https.start();
    auto http = client();
    // The length 8 keeps the NUL inside the string, where a plain literal would stop at it.
    for (const std::string& value : {std::string("Bearer a\r\nX-Evil: 1"), std::string("Bearer a\nb"),
                                     std::string("Bearer \0", 8), std::string("a\x7f")}) {
        Request request = get(https.origin() + "/ok");
        request.headers = {{"Authorization", value}};
        auto refused = http->send(request);
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error().kind, FailureKind::not_built);
        // The detail goes to the standard error stream: it names the header, never its value.
        EXPECT_EQ(refused.error().detail.find(value), std::string::npos) << refused.error().detail;
    }
    Request bad_name = get(https.origin() + "/ok");
    bad_name.headers = {{"X Evil", "1"}};
    EXPECT_FALSE(http->send(bad_name).has_value());
    EXPECT_TRUE(https.received().empty());
}

// Built without extra_ca_pem, the client knows only the built-in roots, so the self-signed test
// certificate is rejected as insecure.
TEST_F(HttpClientCurl, TrustsOnlyTheGivenCertificates) {
    https.start();
    auto made = make_http_client(ClientSettings{});
    ASSERT_TRUE(made.has_value());
    auto reply = (*made)->send(get(https.origin() + "/ok"));
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error().kind, FailureKind::insecure);
    EXPECT_NE(reply.error().detail.find("certificate"), std::string::npos) << reply.error().detail;
}

TEST_F(HttpClientCurl, ReportsAClosedPortAsUnreachable) {
    // No listener is expected on loopback port 1, so the connection is refused and must be
    // reported as unreachable with a non-empty detail.
    auto reply = client()->send(get("https://127.0.0.1:1/ok"));
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error().kind, FailureKind::unreachable) << reply.error().detail;
    EXPECT_FALSE(reply.error().detail.empty());
}

TEST_F(HttpClientCurl, ServesConcurrentRequestsFromOneClient) {
    https.start();
    auto http = client();
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    // Eight threads each send five requests through the one shared client, so 40 good replies
    // means none failed or got mixed up.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 5; ++i) {
                auto reply = http->send(get(https.origin() + "/ok"));
                if (reply && reply->status == 200 && reply->body == "{\"ok\":true}") ++good;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(good, 40);
}

}  // namespace
}  // namespace stallwise::http
