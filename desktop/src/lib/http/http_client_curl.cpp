/*
 * Implements the program's HttpClient on libcurl. make_http_client initialises libcurl once,
 * checks that it has TLS and accepts the https-only options, and gives the client a share handle
 * that pools DNS results and TLS sessions under per-kind mutexes. Each send validates the method
 * and headers, takes an easy handle from a small pool, and configures it for https only, the
 * compiled-in roots, a reply size bound, and callbacks that fill an Exchange. It then performs the
 * transfer and returns the handle to the pool. What the header callback saw decides whether a
 * failure becomes a Response with body_failure or a Failure with a kind.
 */
#include "http/http_client_curl.h"

#include <curl/curl.h>

#include <array>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <vector>

#include "core/ascii.h"
#include "http/ca_bundle.h"

namespace stallwise::http {
namespace {

// At most this many finished handles wait for reuse. A handle released while eight are already
// idle is freed instead.
constexpr std::size_t kIdleHandles = 8;
// Replaces libcurl's text whenever the size bound stops a transfer, whether through on_body or
// through libcurl's own file-size check.
constexpr std::string_view kTooLarge = "the reply is larger than 64 MiB";

// curl_global_init is not safe to race with other threads; the first client
// built does it once for the process and every later build reuses the result.
CURLcode global_init() {
    static std::once_flag once;
    static CURLcode code = CURLE_OK;
    std::call_once(once, [] { code = curl_global_init(CURL_GLOBAL_DEFAULT); });
    return code;
}

// Owning wrappers, so every early return in configure and send frees the libcurl object it holds.
struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
using Mime = std::unique_ptr<curl_mime, MimeDeleter>;

// A header value may hold any byte but the control characters (tab aside):
// a line break in a value would let outside text add headers of its own.
bool is_header_value(std::string_view text) {
    for (unsigned char c : text) {
        if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
    }
    return true;
}

tl::unexpected<Failure> not_built(std::string detail) {
    return tl::unexpected(Failure{FailureKind::not_built, std::move(detail)});
}

// What a failed transfer means for the vendor. The HTTPS-only switch refuses
// a plain-http URL before it is sent (a request that cannot be built), and a
// redirect to one (the cloud's side left the secure connection).
FailureKind kind_of(CURLcode code, bool redirected) {
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return FailureKind::timed_out;
    case CURLE_TOO_MANY_REDIRECTS:
        return FailureKind::too_many_redirects;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_USE_SSL_FAILED:
        return FailureKind::insecure;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return redirected ? FailureKind::insecure : FailureKind::not_built;
    case CURLE_URL_MALFORMAT:
    case CURLE_BAD_FUNCTION_ARGUMENT:
    case CURLE_OUT_OF_MEMORY:
        return FailureKind::not_built;
    default:
        return FailureKind::unreachable;
    }
}

// What the callbacks learn during one exchange. The head of the final reply
// (not a redirect the client follows, not an interim 1xx) decides whether a
// later failure is a failed send or a failed body read.
struct Exchange {
    // Bytes passed to on_body, never grown past kMaxReplyBytes.
    std::string body;
    bool too_large = false;
    // Set at the first body bytes. A failure after this counts as a failed body read even when no
    // final head was recognised.
    bool body_seen = false;
    // Status parsed from the latest status line; 0 when its three digits could not be read.
    long head_status = 0;
    // Whether the latest head had a Location header. send also passes it to kind_of as the sign
    // that a redirect was being followed.
    bool head_location = false;
    bool final_head = false;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    const std::size_t length = size * count;
    exchange->body_seen = true;
    // Written as a subtraction so that size plus length cannot wrap. body.size() never exceeds the
    // bound, so the right side never goes below zero.
    if (length > kMaxReplyBytes - exchange->body.size()) {
        exchange->too_large = true;
        return 0;  // any short count makes libcurl abort the transfer
    }
    exchange->body.append(data, length);
    return length;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    const std::size_t length = size * count;
    const std::string_view line(data, length);
    // Each status line starts a new head, dropping the state of an earlier redirect or 1xx head.
    // Only the three characters after the first space are read: "HTTP/2 200" gives 200, and a
    // non-digit leaves the status at 0.
    if (line.starts_with("HTTP/")) {
        exchange->head_status = 0;
        exchange->head_location = false;
        exchange->final_head = false;
        const auto space = line.find(' ');
        if (space != std::string_view::npos && line.size() >= space + 4) {
            long status = 0;
            for (std::size_t i = space + 1; i < space + 4; ++i) {
                const char c = line[i];
                if (c < '0' || c > '9') return length;
                status = status * 10 + (c - '0');
            }
            exchange->head_status = status;
        }
    } else if (line == "\r\n" || line == "\n") {
        const long status = exchange->head_status;
        const bool followed = status >= 300 && status < 400 && status != 304 && exchange->head_location;
        exchange->final_head = status >= 200 && !followed;
    } else if (ascii::starts_with_ignoring_case(line, "location:")) {
        exchange->head_location = true;
    }
    return length;
}

class CurlHttpClient final : public HttpClient {
public:
    // The built-in roots and the extra PEM are joined with a newline so the last and first
    // certificates stay on separate lines. The share's lock callbacks receive this pointer, so the
    // object must stay at one address. The deleted copy and the heap allocation in
    // make_http_client keep it there.
    CurlHttpClient(ClientSettings settings, CURLSH* share) : m_settings(std::move(settings)), m_share(share) {
        m_ca_pem.assign(builtin_root_certificates());
        m_ca_pem += '\n';
        m_ca_pem += m_settings.extra_ca_pem;
        curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, &CurlHttpClient::lock);
        curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &CurlHttpClient::unlock);
        curl_share_setopt(m_share, CURLSHOPT_USERDATA, this);
        // Connections are not shared: libcurl does not support sharing its
        // connection cache between threads. Each pooled handle keeps its own.
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        // Pooled handles share name lookups and TLS sessions, so a fresh handle can resume a
        // session the others set up.
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }

    ~CurlHttpClient() override {
        m_idle.clear();  // handles first: they refer to the share
        curl_share_cleanup(m_share);
    }

    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    tl::expected<Response, Failure> send(const Request& request) override;

private:
    // One mutex per kind of shared data, indexed by libcurl's curl_lock_data value. Read and write
    // access take the same lock.
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
        static_cast<CurlHttpClient*>(user)->m_locks[static_cast<std::size_t>(data)].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* user) {
        static_cast<CurlHttpClient*>(user)->m_locks[static_cast<std::size_t>(data)].unlock();
    }

    // The pool mutex is held only to pop a handle; a new handle is created outside the lock. An
    // empty Easy comes back when curl_easy_init fails, and send reports that as not_built.
    Easy acquire() {
        {
            std::lock_guard guard(m_pool_mutex);
            if (!m_idle.empty()) {
                Easy handle = std::move(m_idle.back());
                m_idle.pop_back();
                return handle;
            }
        }
        return Easy(curl_easy_init());
    }

    // Reset runs before the lock is taken, so other threads never wait on it. A handle beyond the
    // pool bound is freed as the parameter leaves scope.
    void release(Easy handle) {
        // Forget every pointer into this request; live connections stay.
        curl_easy_reset(handle.get());
        std::lock_guard guard(m_pool_mutex);
        if (m_idle.size() < kIdleHandles) m_idle.push_back(std::move(handle));
    }

    tl::expected<void, Failure> configure(CURL* handle, const Request& request, Exchange& exchange, char* error_buffer,
                                          HeaderList& headers, Mime& mime);

    ClientSettings m_settings;
    std::string m_ca_pem;
    CURLSH* m_share;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> m_locks;
    std::mutex m_pool_mutex;
    std::vector<Easy> m_idle;
};

tl::expected<void, Failure> CurlHttpClient::configure(CURL* handle, const Request& request, Exchange& exchange,
                                                      char* error_buffer, HeaderList& headers, Mime& mime) {
    // set stops at the first failing option and skips the rest. The code is checked once at the
    // end, so any failing option yields not_built with libcurl's text for it.
    CURLcode code = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK) code = curl_easy_setopt(handle, option, value);
    };

    // With CURL_BLOB_NOCOPY, libcurl reads m_ca_pem in place. That works because it is a member
    // written only in the constructor and outlives every transfer.
    curl_blob ca{};
    ca.data = m_ca_pem.data();
    ca.len = m_ca_pem.size();
    ca.flags = CURL_BLOB_NOCOPY;

    set(CURLOPT_ERRORBUFFER, error_buffer);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_SHARE, m_share);
    set(CURLOPT_URL, request.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, m_settings.max_redirects);
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_settings.connect_timeout.count()));
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(m_settings.total_timeout.count()));
    set(CURLOPT_USERAGENT, m_settings.user_agent.c_str());
    set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    // Only the compiled-in roots: no default bundle file, no system folder.
    set(CURLOPT_CAINFO, static_cast<const char*>(nullptr));
    set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    set(CURLOPT_CAINFO_BLOB, &ca);
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplyBytes));
    set(CURLOPT_WRITEFUNCTION, &on_body);
    set(CURLOPT_WRITEDATA, &exchange);
    set(CURLOPT_HEADERFUNCTION, &on_header);
    set(CURLOPT_HEADERDATA, &exchange);
    // A proxy's answer to CONNECT is not the cloud's reply head.
    set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);

    bool has_content_type = false;
    curl_slist* list = nullptr;
    // After the first line, curl_slist_append returns the same head that headers already owns.
    // Releasing before reset keeps reset from freeing that list. If append fails, the old list
    // stays owned and is freed when send returns. libcurl reads this list during the transfer
    // without copying it, which is why send owns it.
    auto append = [&](const std::string& line) {
        curl_slist* next = curl_slist_append(list, line.c_str());
        if (!next) return false;
        list = next;
        (void)headers.release();  // the same list, now one line longer
        headers.reset(list);
        return true;
    };
    for (const auto& [name, value] : request.headers) {
        // Recorded so that a caller's own Content-Type is not blanked out for a body below.
        if (ascii::equals_ignoring_case(name, "content-type")) has_content_type = true;
        // "Name;" is libcurl's way to send a header with an empty value.
        if (!append(value.empty() ? name + ";" : name + ": " + value)) return not_built("out of memory");
    }
    // No "Expect: 100-continue" round trip before larger bodies.
    if (!append("Expect:")) return not_built("out of memory");

    // The branches are: a form file, then a body (or any POST), then GET, HEAD, and finally any
    // other method word. A PUT with a body is sent through POSTFIELDS with its method word set by
    // CUSTOMREQUEST.
    const bool is_post = request.method == "POST";
    if (request.form_file) {
        // send's Mime owns the form through the transfer. Because the form branch comes first, a
        // request with both a body and a form would send only the form, which send refuses
        // beforehand.
        mime.reset(curl_mime_init(handle));
        curl_mimepart* part = mime ? curl_mime_addpart(mime.get()) : nullptr;
        if (!part) return not_built("out of memory");
        const FormFile& file = *request.form_file;
        if (curl_mime_name(part, file.field.c_str()) != CURLE_OK ||
            curl_mime_filename(part, file.file_name.c_str()) != CURLE_OK ||
            curl_mime_type(part, file.content_type.c_str()) != CURLE_OK ||
            curl_mime_data(part, file.bytes.data(), file.bytes.size()) != CURLE_OK) {
            return not_built("the form part could not be built");
        }
        set(CURLOPT_MIMEPOST, mime.get());
        if (!is_post) set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
    } else if (request.body || is_post) {
        // A POST without a body still sends an explicit zero-length body. POSTFIELDS points into
        // the request's own string, which lives until send returns.
        static const char kEmpty[] = "";
        const char* data = request.body ? request.body->data() : kEmpty;
        const auto size = static_cast<curl_off_t>(request.body ? request.body->size() : 0);
        // libcurl labels a posted body as a form unless told otherwise.
        if (!has_content_type && !append("Content-Type:")) return not_built("out of memory");
        set(CURLOPT_POSTFIELDSIZE_LARGE, size);
        set(CURLOPT_POSTFIELDS, data);
        if (!is_post) set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
    } else if (request.method == "GET") {
        set(CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        set(CURLOPT_NOBODY, 1L);
    } else {
        set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    set(CURLOPT_HTTPHEADER, list);

    // Checked after the header list is set, so a failure in any option, including
    // CURLOPT_HTTPHEADER, is reported here.
    if (code != CURLE_OK) return not_built(curl_easy_strerror(code));
    return {};
}

// Every path after acquire hands the handle back through release, whether configuration failed or
// the transfer ran.
tl::expected<Response, Failure> CurlHttpClient::send(const Request& request) {
    // Refuse what cannot be sent faithfully before anything goes out.
    if (!ascii::is_http_token(request.method)) return not_built("the request method is not a valid token");
    for (const auto& [name, value] : request.headers) {
        if (!ascii::is_http_token(name)) return not_built("a request header name is not a valid token");
        if (!is_header_value(value))
            return not_built("the value of the request header " + name + " holds a control character");
    }
    if (request.body && request.form_file) return not_built("a request has either a body or a form");

    Easy handle = acquire();
    if (!handle) return not_built("libcurl could not create a transfer handle");

    Exchange exchange;
    char error_buffer[CURL_ERROR_SIZE] = {};
    HeaderList headers;
    Mime mime;
    auto configured = configure(handle.get(), request, exchange, error_buffer, headers, mime);
    if (!configured) {
        release(std::move(handle));
        return tl::unexpected(configured.error());
    }

    const CURLcode code = curl_easy_perform(handle.get());
    long status = 0;
    // Read before release, because once released the handle may be taken by another thread.
    curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
    release(std::move(handle));

    if (code == CURLE_OK) {
        Response response;
        response.status = static_cast<int>(status);
        response.body = std::move(exchange.body);
        return response;
    }

    // Uses libcurl's detailed message when it wrote one, otherwise the generic text for the code,
    // with a trailing newline dropped.
    std::string text = error_buffer[0] ? std::string(error_buffer) : std::string(curl_easy_strerror(code));
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const bool over_size = exchange.too_large || code == CURLE_FILESIZE_EXCEEDED;
    if (over_size) text = kTooLarge;
    // Once the final head or any body byte has arrived, the failure is a failed body read rather
    // than a failed send. Example: a 200 whose connection drops midway returns status 200 with the
    // error text in body_failure. A size overrun counts this way even without a head.
    if (over_size || exchange.final_head || exchange.body_seen) {
        Response response;
        // The status parsed from the final head wins. Without one, libcurl's own response code is
        // used, which may be 0.
        response.status = static_cast<int>(exchange.final_head ? exchange.head_status : status);
        response.body_failure = std::move(text);
        return response;
    }
    // Nothing of the final reply arrived. The kind comes from the code, and a Location in the
    // latest head marks a failed redirect.
    return tl::unexpected(Failure{kind_of(code, exchange.head_location), std::move(text)});
}

}  // namespace

// Keeps the default agent, timeouts and redirect limit, and trusts the compiled extra bundle
// beside the built-in roots.
ClientSettings product_client_settings() {
    ClientSettings settings;
    settings.extra_ca_pem.assign(compiled_extra_certificates());
    return settings;
}

tl::expected<std::shared_ptr<HttpClient>, std::string> make_http_client(const ClientSettings& settings) {
    // curl_global_init runs once per process, and its result, success or failure, is returned to
    // every later call.
    const CURLcode init = global_init();
    if (init != CURLE_OK) return tl::unexpected(std::string(curl_easy_strerror(init)));

    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (!info || !(info->features & CURL_VERSION_SSL)) {
        return tl::unexpected(std::string("libcurl has no TLS support"));
    }
    // The HTTPS-only switch must take effect, or the client is not built.
    Easy probe(curl_easy_init());
    if (!probe) return tl::unexpected(std::string("libcurl could not create a transfer handle"));
    // A throwaway handle tries both options. If libcurl rejects either one, for instance as an
    // unknown option, building stops here and the probe is freed on return.
    for (CURLoption option : {CURLOPT_PROTOCOLS_STR, CURLOPT_REDIR_PROTOCOLS_STR}) {
        const CURLcode code = curl_easy_setopt(probe.get(), option, "https");
        if (code != CURLE_OK) return tl::unexpected(std::string(curl_easy_strerror(code)));
    }

    // One share per client. The client takes ownership and cleans it up in its destructor, after
    // its idle handles.
    CURLSH* share = curl_share_init();
    if (!share) return tl::unexpected(std::string("libcurl could not create a share handle"));
    return std::shared_ptr<HttpClient>(std::make_shared<CurlHttpClient>(settings, share));
}

}  // namespace stallwise::http
