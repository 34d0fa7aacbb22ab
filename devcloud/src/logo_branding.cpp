/*
 * Applies a logo change in one store transaction: starts from the stored branding or the vendor's
 * default, sets logo_url and logo_removed, replaces the vendor's stored images and saves the
 * branding.
 */
#include "logo_branding.h"

#include "snapshot.h"

namespace devcloud {

json replace_logo(Store& store, long long vendor_id, const std::optional<NewLogo>& logo) {
    return store.transaction([&] {
        auto vendor = store.vendor_by_id(vendor_id).value();
        json updated = vendor.branding.value_or(default_branding(vendor));
        updated["logo_url"] = logo ? json(logo->url) : json(nullptr);
        updated["logo_removed"] = !logo;
        store.remove_logos(vendor.id);
        if (logo) store.put_logo(logo->id, logo->image);
        store.set_branding(vendor.id, updated);
        return updated;
    });
}

}  // namespace devcloud
