/*
 * Signs a vendor in by e-mail and password and opens a session. The handler checks both fields and
 * reads four optional device texts. It looks the vendor up by trimmed e-mail in one transaction,
 * then verifies the password outside it. A second transaction stores the session under the token's
 * digest and records the device. Only the raw token goes back to the client.
 */
#include "auth.h"
#include "routes/routes.h"
#include "snapshot.h"

namespace devcloud {
namespace {

// Strips spaces, tabs, CR and LF at both ends, e.g. " a@b \n" gives "a@b"; all-whitespace text
// gives "".
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// An absent or null key leaves *out untouched and passes; any non-string value gives a 422 naming
// the key.
std::optional<Reply> optional_text(const json& body, const char* key, std::string* out) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) return refusal(422, "validation_failed", std::string(key) + " must be text.");
    *out = it->get<std::string>();
    return std::nullopt;
}

// Checked against when the e-mail address is unknown, so both refusals take
// the same time and do not reveal which accounts exist.
const std::string& decoy_hash() {
    // A function-local static, so the decoy is hashed once, on the first call.
    static const std::string hash = hash_password("decoy password");
    return hash;
}

}  // namespace

std::optional<Reply> route_login(Context& ctx, const httplib::Request& req, httplib::Response&) {
    auto body = json_object_body(req, false);
    if (!body) return body.error();
    const auto email = body->find("email");
    const auto password = body->find("password");
    // The e-mail is trimmed for this check and again for the lookup, so " a@b " finds a@b. The
    // password is not trimmed: only the empty string is refused.
    if (email == body->end() || !email->is_string() || trimmed(email->get<std::string>()).empty()) {
        return refusal(422, "validation_failed", "Enter your email address.");
    }
    if (password == body->end() || !password->is_string() || password->get<std::string>().empty()) {
        return refusal(422, "validation_failed", "Enter your password.");
    }
    DeviceSeen device;
    // Maps each JSON key to the DeviceSeen field it fills; the first badly typed field ends the
    // request.
    const std::initializer_list<std::pair<const char*, std::string*>> device_fields{
        {"device_id", &device.device_id},
        {"device_name", &device.device_name},
        {"platform", &device.platform},
        {"app_version", &device.app_version}};
    for (auto [key, out] : device_fields) {
        if (auto bad = optional_text(*body, key, out)) return bad;
    }

    auto vendor = ctx.store.transaction([&] { return ctx.store.vendor_by_email(trimmed(email->get<std::string>())); });
    // The slow hash runs outside the store lock.
    const bool verified = verify_password(password->get<std::string>(), vendor ? vendor->password_hash : decoy_hash());
    // An unknown e-mail and a wrong password get the same 401, so the reply names neither.
    if (!vendor || !verified) {
        return refusal(401, "invalid_credentials", "The email or password is incorrect. Check both and try again.");
    }

    const auto token = new_session_token();
    ctx.store.transaction([&] {
        ctx.store.create_session(token_digest(token), vendor->id, device.device_id);
        // A device is recorded only when the client sent a non-empty device_id.
        if (!device.device_id.empty()) ctx.store.device_seen(vendor->id, device);
    });
    return ok(json{{"token", token}, {"vendor", vendor_json(*vendor)}}, "Signed in.");
}

}  // namespace devcloud
