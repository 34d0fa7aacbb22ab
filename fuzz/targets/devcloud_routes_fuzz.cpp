// devcloud's route handlers, called in-process the way its dispatcher calls
// them, with a method, path, headers and body taken from the input. Bad input
// must always get an envelope refusal: never a crash, never a store failure
// (a 500 is devcloud's own fault), never a reply without an error code.
//
// Input: byte 0 picks the route, byte 1 the
// request's shape (signed in or not, content type, a multipart logo part),
// the rest is the body.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auth.h"
#include "context.h"
#include "routes/routes.h"
#include "seed.h"
#include "store.h"

namespace {

using namespace devcloud;

void require(bool condition) {
    if (!condition) std::abort();
}

struct Cloud {
    std::filesystem::path dir;
    std::unique_ptr<Store> store;
    ServerConfig config{"", "", "https://127.0.0.1:8443", false};
    Controls controls;
    std::string token = "fuzz-session-token";
    std::string digest = token_digest(token);
    long long runs = 0;

    Cloud() {
        std::string pattern = (std::filesystem::temp_directory_path() / "devcloud-fuzz-XXXXXX").string();
        require(::mkdtemp(pattern.data()) != nullptr);
        dir = pattern;
        store = std::make_unique<Store>((dir / "devcloud.db").string());
        // One iteration keeps sign-in cheap; the hash format is the same.
        const json seed = {{"vendors",
                            {{{"email", "fuzz@example.test"},
                              {"password", "fuzz-password"},
                              {"business_name", "Fuzz Stall"},
                              {"contact_name", "Fuzz"}}}}};
        require(apply_seed(*store, seed, 1).has_value());
    }
    ~Cloud() {
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // A signed-in session for every run (a sign-out in an earlier run ends it).
    void sign_in() {
        if (store->session_vendor(digest)) return;
        const auto vendor = store->vendor_by_email("fuzz@example.test");
        require(vendor.has_value());
        store->create_session(digest, vendor->id, "fuzz-device");
    }
};

Cloud& cloud() {
    static Cloud instance;
    return instance;
}

constexpr std::string_view kContentTypes[] = {"application/json", "application/json; charset=utf-8", "text/plain", ""};
constexpr std::string_view kLogoTypes[] = {"image/png", "image/jpeg", "image/webp", "text/plain"};

void check_envelope(const Reply& reply) {
    require(reply.status >= 200 && reply.status <= 599);
    require(reply.status != 500);
    // What goes on the wire: a reply written ahead as text (a pull) must still
    // read back as one envelope.
    const json body = reply.text ? json::parse(*reply.text, nullptr, false) : reply.body;
    require(body.is_object());
    const auto success = body.find("success");
    require(success != body.end() && success->is_boolean());
    // Writing the reply out never fails, whatever text it echoes.
    require(!reply_text(reply).empty());
    if (success->get<bool>()) {
        require(reply.status < 300);
        return;
    }
    require(reply.status >= 400);
    const auto errors = body.find("errors");
    require(errors != body.end() && errors->is_object());
    const auto codes = errors->find("code");
    require(codes != errors->end() && codes->is_array() && !codes->empty() && (*codes)[0].is_string());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    auto& c = cloud();
    // Keep the store small so runs stay fast.
    if (++c.runs % 500 == 0) c.store->reset_business_data();
    c.sign_in();

    const std::uint8_t shape = data[1];
    std::string_view body(reinterpret_cast<const char*>(data) + 2, size - 2);

    std::vector<const Route*> table;
    for (const auto& route : routes()) {
        if (!route.control) table.push_back(&route);
    }
    const Route* route = table[data[0] % table.size()];
    httplib::Request req;
    req.method = std::string(route->method);
    req.path = std::string(route->path);
    if (route->prefix) {
        // A folder route (served logo files): the name is the body's first line.
        const auto end = body.find('\n');
        req.path += std::string(body.substr(0, end));
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    }

    switch (shape & 3) {
    case 0:
        req.set_header("Authorization", "Bearer " + c.token);
        break;
    case 1:
        req.set_header("Authorization", "Bearer not-a-session");
        break;
    case 2:
        req.set_header("Authorization", std::string(body.substr(0, 40)));
        break;
    default:
        break;
    }
    if (route->handler == route_logo_upload && (shape & 4)) {
        req.set_header("Content-Type", "multipart/form-data; boundary=fuzz");
        httplib::MultipartFormData part;
        part.name = (shape & 8) ? "logo" : "picture";
        part.filename = "logo.bin";
        part.content_type = std::string(kLogoTypes[(shape >> 4) % 4]);
        part.content = std::string(body);
        req.files.emplace(part.name, part);
    } else {
        const auto type = kContentTypes[(shape >> 4) % 4];
        if (!type.empty()) req.set_header("Content-Type", std::string(type));
        req.body = std::string(body);
    }

    Context ctx{*c.store, c.config, c.controls};
    httplib::Response res;
    std::optional<Reply> reply;
    try {
        reply = route->handler(ctx, req, res);
    } catch (const StoreError&) {
        std::abort();  // bad input reached the store
    }
    if (reply) {
        check_envelope(*reply);
    } else {
        // Served files write the response themselves.
        require(res.status == -1 || (res.status >= 200 && res.status <= 599));
    }
    return 0;
}
