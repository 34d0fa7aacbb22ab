/*
 * Accepts a vendor's logo as a multipart upload. Checks run in this order: token, multipart form,
 * exactly one "logo" part and no others, a file name, size, non-empty, declared type, then a sniff
 * of the bytes. The sniffed type sets the stored name's extension and the content type it is
 * served with. replace_logo stores the logo and returns the updated branding.
 */
#include "auth.h"
#include "logo_image.h"
#include "logo_branding.h"
#include "routes/routes.h"

namespace devcloud {

// Multipart form with one file part "logo". The stored copy gets an
// unguessable name, so the public image address leaks nothing else.
std::optional<Reply> route_logo_upload(Context& ctx, const httplib::Request& req, httplib::Response&) {
    auto caller = authenticate(ctx, req);
    if (!caller) return caller.error();
    if (!req.is_multipart_form_data()) {
        return refusal(415, "unsupported_media_type", "Send the logo as a multipart form with the part \"logo\".");
    }
    // cpp-httplib keeps file parts in a multimap, so two "logo" parts are refused here as well as
    // none.
    if (req.files.count("logo") != 1) {
        return refusal(422, "validation_failed", "Send exactly one file in the part \"logo\".");
    }
    for (const auto& [name, part] : req.files) {
        if (name != "logo") return refusal(422, "unknown_field", "\"" + name + "\" is not part of a logo upload.");
    }
    const auto& file = req.files.find("logo")->second;
    if (file.filename.empty()) return refusal(422, "validation_failed", "The part \"logo\" must be a file.");
    // The size test comes first, so a file over the limit gets 413 whatever its type. The limit is
    // inclusive: exactly kMaxLogoBytes passes.
    if (file.content.size() > kMaxLogoBytes) {
        return refusal(413, "logo_too_large", "Choose a logo smaller than 2 MB.");
    }
    if (file.content.empty()) return refusal(422, "invalid_logo", "The logo file is empty.");
    if (!is_accepted_logo_type(file.content_type)) {
        return refusal(415, "invalid_logo_type", "Choose a PNG, JPG, or WebP logo.");
    }
    const auto image = sniff_image(file.content);
    if (!image) return refusal(415, "invalid_logo_type", "This file is not a PNG, JPG, or WebP image.");

    // The extension comes from the sniffed image, so a JPEG declared as image/png is stored and
    // served as a JPEG.
    const auto id = random_hex(16) + "." + std::string(image->extension);
    // Built from the configured public_url, so the returned URL is absolute.
    const auto url = ctx.config.public_url + "/media/logos/" + id;
    auto branding =
        replace_logo(ctx.store, caller->vendor.id,
                     NewLogo{id, url, Logo{caller->vendor.id, std::string(image->content_type), file.content}});
    return ok(json{{"logo_url", url}, {"branding", std::move(branding)}}, "Logo uploaded.");
}

}  // namespace devcloud
