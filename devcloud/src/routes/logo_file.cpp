#include "routes/routes.h"

namespace devcloud {
namespace {

// 32 hex digits, a dot and a known extension: nothing else is looked up.
bool plausible_logo_name(const std::string& name) {
    const auto dot = name.find('.');
    if (dot != 32) return false;
    for (size_t i = 0; i < dot; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    const auto ext = name.substr(dot + 1);
    return ext == "png" || ext == "jpg" || ext == "webp";
}

}  // namespace

// Logos are public by their unguessable address, as an <img> cannot send a
// bearer token.
std::optional<Reply> route_logo_file(Context& ctx, const httplib::Request& req, httplib::Response& res) {
    const auto name = req.path.substr(std::string_view("/media/logos/").size());
    if (!plausible_logo_name(name)) return refusal(404, "not_found", "No such logo.");
    auto logo = ctx.store.transaction([&] { return ctx.store.logo(name); });
    if (!logo) return refusal(404, "not_found", "No such logo.");
    res.status = 200;
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Content-Security-Policy", "default-src 'none'");
    res.set_header("Cache-Control", "public, max-age=31536000, immutable");
    res.set_content(logo->bytes, logo->content_type);
    return std::nullopt;
}

}  // namespace devcloud
