/*
 * Starts a throw-away devcloud for tests: a temporary directory gets a fresh self-signed
 * certificate and a database seeded with two vendors, and the server listens on a background
 * thread at a loopback port assigned at bind time. Every request goes through a new verifying
 * HTTPS client from client(); send, post, get and login end in answer_from, which turns the reply
 * into an Answer, and upload_logo posts multipart through the same path. The destructor undoes the
 * constructor in reverse. change and refusal_code build and read the JSON shapes tests compare.
 */
#include "testing/test_cloud.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "seed.h"

namespace devcloud::testing {
namespace {

// Two random_device draws in the name keep test processes that run at once from sharing a
// directory.
std::filesystem::path make_temp_dir() {
    std::random_device random;
    auto dir = std::filesystem::temp_directory_path() /
               ("devcloud-test-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(dir);
    return dir;
}

void make_certificate(const std::filesystem::path& dir) {
    const auto command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -keyout '" +
                         (dir / "key.pem").string() + "' -out '" + (dir / "cert.pem").string() +
                         "' -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1,DNS:localhost 2>/dev/null";
    // ASSERT_EQ in a void function only returns from make_certificate; the constructor carries on,
    // and the later server checks fail too.
    ASSERT_EQ(std::system(command.c_str()), 0) << "openssl could not make a test certificate";
}

}  // namespace

TestCloud::TestCloud(bool test_controls) : m_dir(make_temp_dir()) {
    make_certificate(m_dir);
    m_store = std::make_unique<Store>((m_dir / "cloud.db").string());
    // A low iteration count keeps sign-ins fast here; the format and the
    // check are the same as with the real count.
    const json seed = {
        {"vendors",
         {{{"email", kAdaEmail},
           {"password", kAdaPassword},
           {"business_name", "Ada's Candles"},
           {"contact_name", "Ada"}},
          {{"email", kBoEmail}, {"password", kBoPassword}, {"business_name", "Bo Prints"}, {"contact_name", "Bo"}}}}};
    EXPECT_TRUE(apply_seed(*m_store, seed, 1000).has_value());
    m_server = std::make_unique<Server>(
        *m_store, ServerConfig{(m_dir / "cert.pem").string(), (m_dir / "key.pem").string(), "", test_controls});
    EXPECT_TRUE(m_server->valid());
    // Port 0 asks for any free port; the port bind returns is the one client() and origin() use.
    m_port = m_server->bind("127.0.0.1", 0);
    EXPECT_GT(m_port, 0);
    m_thread = std::thread([this] { m_server->listen(); });
    // Blocks until the listener is up, so a test's first request does not race the thread started
    // above.
    m_server->wait_until_ready();
}

// The order matters: stop lets listen return so join can finish, the server goes before the store
// it was given, and the store closes before its file is deleted. The error_code overload keeps a
// failed delete from throwing here.
TestCloud::~TestCloud() {
    m_server->stop();
    m_thread.join();
    m_server.reset();
    m_store.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

std::unique_ptr<httplib::SSLClient> TestCloud::client() const {
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", m_port);
    // The self-signed cert.pem serves as its own authority for the verification turned on below.
    c->set_ca_cert_path((m_dir / "cert.pem").c_str());
    c->enable_server_certificate_verification(true);
    c->set_connection_timeout(5, 0);
    c->set_read_timeout(10, 0);
    return c;
}

static Answer answer_from(const httplib::Result& result) {
    Answer answer;
    // With no reply (connection or TLS failure) status stays 0 and the other fields stay empty.
    if (!result) return answer;
    answer.status = result->status;
    answer.text = result->body;
    answer.content_type = result->get_header_value("Content-Type");
    // Parsing without exceptions leaves a discarded value when the body is not JSON.
    answer.body = json::parse(result->body, nullptr, false);
    return answer;
}

Answer TestCloud::send(const std::string& method, const std::string& path, const std::string& body,
                       const std::string& content_type, const std::string& token) {
    auto c = client();
    httplib::Request req;
    req.method = method;
    req.path = path;
    if (!token.empty()) req.set_header("Authorization", "Bearer " + token);
    // Content-Type is set only with a body, so a GET through get() sends neither.
    if (!body.empty()) {
        req.body = body;
        req.set_header("Content-Type", content_type);
    }
    return answer_from(c->send(req));
}

Answer TestCloud::post(const std::string& path, const json& body, const std::string& token) {
    return send("POST", path, body.dump(), "application/json", token);
}

Answer TestCloud::get(const std::string& path, const std::string& token) { return send("GET", path, "", "", token); }

Answer TestCloud::upload_logo(const std::string& token, const std::string& bytes, const std::string& content_type,
                              const std::string& part, const std::string& filename) {
    auto c = client();
    httplib::Headers headers{{"Authorization", "Bearer " + token}, {"Accept", "application/json"}};
    httplib::MultipartFormDataItems items{{part, bytes, filename, content_type}};
    return answer_from(c->Post("/api/v1/branding/logo", headers, items));
}

std::string TestCloud::login(const std::string& email, const std::string& password) {
    const auto answer = post("/api/v1/login", {{"email", email},
                                               {"password", password},
                                               {"device_id", "windows-test-device"},
                                               {"device_name", "Stallwise Windows Desktop"},
                                               {"platform", "desktop"},
                                               {"app_version", "0.1.0"}});
    EXPECT_EQ(answer.status, 200) << answer.text;
    // A reply that is no JSON object gives an empty token.
    return answer.body.is_object() ? answer.body["data"].value("token", "") : "";
}

json change(json keys) {
    json body = {{"device_id", "windows-test-device"},
                 {"device_timezone", "Asia/Karachi"},
                 {"device_synced_at", "2026-01-02T03:04:05.678Z"},
                 {"sync_started_at", "2026-01-02T03:04:05.678Z"},
                 {"sync_completed_at", "2026-01-02T03:04:05.678Z"}};
    // Keys replace device fields of the same name; for example {"device_id":"x"} changes only
    // device_id. A non-object argument leaves the defaults unchanged.
    if (keys.is_object()) body.update(keys);
    return body;
}

std::string refusal_code(const Answer& answer) {
    const auto& b = answer.body;
    // A missing success counts as true, so only an explicit false with a non-empty string message
    // is a refusal.
    if (!b.is_object() || b.value("success", true) != false || !b.contains("message") || !b["message"].is_string() ||
        b["message"].get<std::string>().empty()) {
        return "";
    }
    // Reads the first entry of errors.code; a missing path yields null, and any non-string gives
    // "".
    const auto code = b.value(nlohmann::json::json_pointer("/errors/code/0"), json());
    return code.is_string() ? code.get<std::string>() : "";
}

}  // namespace devcloud::testing
