// Test support: an HTTPS server on 127.0.0.1 with a certificate made at test
// time, recording every request its handlers see. Header-only so that it is
// compiled into the test binary only.
#pragma once

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace stallwise::http::testing {

// A self-signed certificate for 127.0.0.1 and localhost, valid for a day.
struct TestCertificate {
    // The certificate and key are freed with OpenSSL's own free functions when the static
    // certificate is destroyed at exit.
    std::unique_ptr<X509, decltype(&X509_free)> cert{nullptr, X509_free};
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, EVP_PKEY_free};
    // Clients get this text as their extra CA. That works because the certificate is self-signed
    // and marked as a CA.
    std::string pem;
};

// The extension context names the certificate as both issuer and subject and uses no config
// database. An unparsable value throws. X509_add_ext stores a copy, so the local extension is
// freed.
inline void add_extension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) throw std::runtime_error("certificate extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Built once, on the first call, as a function-local static, so every server and client in the
// process shares one key and certificate.
inline const TestCertificate& test_certificate() {
    static const TestCertificate made = [] {
        TestCertificate out;
        out.key.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
        out.cert.reset(X509_new());
        if (!out.key || !out.cert) throw std::runtime_error("test key");
        X509* cert = out.cert.get();
        // Version value 2 means X.509 v3, which is required for the extensions added below.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(std::time(nullptr)));
        // notBefore is one hour in the past and notAfter is 86400 s (one day) ahead.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
        X509_set_pubkey(cert, out.key.get());
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Making the issuer equal to the subject is what makes the certificate self-signed.
        X509_set_issuer_name(cert, name);
        add_extension(cert, NID_basic_constraints, "critical,CA:TRUE");
        add_extension(cert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        if (X509_sign(cert, out.key.get(), EVP_sha256()) == 0) throw std::runtime_error("test certificate");
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
        PEM_write_bio_X509(bio.get(), cert);
        char* data = nullptr;
        // BIO_get_mem_data only points into the BIO's buffer, so assign copies the bytes before
        // the BIO is freed.
        const long size = BIO_get_mem_data(bio.get(), &data);
        out.pem.assign(data, static_cast<std::size_t>(size));
        return out;
    }();
    return made;
}

// What a handler saw of one request.
struct Received {
    std::string method;
    std::string path;  // without the query
    httplib::Headers headers;
    std::string body;
    httplib::MultipartFormDataMap files;

    bool has_header(const std::string& name) const { return headers.find(name) != headers.end(); }
    std::string header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

// Runs an httplib server of the given type on its own thread and bound to loopback; the tests
// register routes with on() before calling start().
template <typename Server>
class BasicLocalServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // Forwards the arguments to the server, for example the certificate and key for SSLServer.
    template <typename... Args>
    explicit BasicLocalServer(Args&&... args) : m_server(std::forward<Args>(args)...) {
        // One request per connection: stopping never waits for idle keep-alives.
        m_server.set_keep_alive_max_count(1);
    }

    // Stops and joins the listening thread before the members it uses are destroyed.
    ~BasicLocalServer() { stop(); }

    BasicLocalServer(const BasicLocalServer&) = delete;
    BasicLocalServer& operator=(const BasicLocalServer&) = delete;

    // Registers a handler for method and path; every call is recorded first.
    void on(const std::string& method, const std::string& path, Handler handler) {
        // The request is recorded under the mutex before the handler runs, so it is there even
        // when the handler stalls or throws.
        auto wrapped = [this, handler](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard guard(m_mutex);
                m_received.push_back({request.method, request.path, request.headers, request.body, request.files});
            }
            handler(request, response);
        };
        if (method == "GET")
            m_server.Get(path, wrapped);
        else if (method == "POST")
            m_server.Post(path, wrapped);
        else if (method == "PUT")
            m_server.Put(path, wrapped);
        else if (method == "DELETE")
            m_server.Delete(path, wrapped);
        else
            throw std::invalid_argument("method");
    }

    void start() {
        // Lets the OS pick a free port; a port of zero or less means binding failed.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        if (m_port <= 0) throw std::runtime_error("bind");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void stop() {
        // Only a started server has a thread, so stop() is harmless on a server that never started
        // and when called twice.
        if (m_thread.joinable()) {
            m_server.stop();
            m_thread.join();
        }
    }

    int port() const { return m_port; }

    std::vector<Received> received() const {
        std::lock_guard guard(m_mutex);
        // Returns a copy, so callers read the records without holding the lock.
        return m_received;
    }

    Server& server() { return m_server; }

private:
    Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<Received> m_received;
};

class LocalHttpsServer : public BasicLocalServer<httplib::SSLServer> {
public:
    LocalHttpsServer()
        : BasicLocalServer<httplib::SSLServer>(test_certificate().cert.get(), test_certificate().key.get()) {}

    std::string origin() const { return "https://127.0.0.1:" + std::to_string(port()); }
    static const std::string& ca_pem() { return test_certificate().pem; }
};

class LocalHttpServer : public BasicLocalServer<httplib::Server> {
public:
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port()); }
};

}  // namespace stallwise::http::testing
