#pragma once
// An in-process devcloud on an ephemeral loopback port with a throw-away
// database and certificate, and a verifying HTTPS client for it.
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "server.h"
#include "store.h"

namespace devcloud::testing {

using nlohmann::json;

inline constexpr char kAdaEmail[] = "ada@example.test";
inline constexpr char kAdaPassword[] = "correct horse";
inline constexpr char kBoEmail[] = "bo@example.test";
inline constexpr char kBoPassword[] = "battery staple";

struct Answer {
    int status = 0;  // 0 when no reply arrived
    std::string text;
    json body;  // discarded when the text is not JSON
    std::string content_type;
};

class TestCloud {
public:
    explicit TestCloud(bool test_controls = true);
    ~TestCloud();

    Answer send(const std::string& method, const std::string& path, const std::string& body = "",
                const std::string& content_type = "application/json", const std::string& token = "");
    Answer post(const std::string& path, const json& body, const std::string& token = "");
    Answer get(const std::string& path, const std::string& token = "");
    Answer upload_logo(const std::string& token, const std::string& bytes, const std::string& content_type,
                       const std::string& part = "logo", const std::string& filename = "logo.png");
    std::string login(const std::string& email = kAdaEmail, const std::string& password = kAdaPassword);

    int port() const { return m_port; }
    std::string origin() const { return "https://127.0.0.1:" + std::to_string(m_port); }
    Store& store() { return *m_store; }
    const std::filesystem::path& dir() const { return m_dir; }

private:
    std::unique_ptr<httplib::SSLClient> client() const;

    std::filesystem::path m_dir;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<Server> m_server;
    std::thread m_thread;
    int m_port = 0;
};

// A change body as the desktop client sends it: device fields, then the keys.
json change(json keys);

// The refusal envelope's code, or "" when the body is no refusal envelope.
std::string refusal_code(const Answer& answer);

}  // namespace devcloud::testing
