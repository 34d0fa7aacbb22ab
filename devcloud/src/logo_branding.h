#pragma once
// A logo upload and a logo removal change the same things: the vendor's
// stored images and the logo fields of its branding. Both go through here,
// in one transaction, so the two can never disagree on what a logo change is.
#include <optional>
#include <string>

#include "store.h"

namespace devcloud {

struct NewLogo {
    std::string id;   // the stored image's name
    std::string url;  // its public address, written to logo_url
    Logo image;
};

// Drops every stored image of the vendor, stores `logo` when given, and
// returns the branding as stored: logo_url names the new image, or is null
// with logo_removed set when there is none.
json replace_logo(Store& store, long long vendor_id, const std::optional<NewLogo>& logo);

}  // namespace devcloud
