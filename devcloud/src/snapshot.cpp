#include "snapshot.h"

#include "records.h"

namespace devcloud {

json vendor_json(const Vendor& vendor) {
  return json{{"id", vendor.id},
              {"business_name", vendor.business_name},
              {"contact_name", vendor.contact_name},
              {"email", vendor.email}};
}

// The values the client itself falls back to when it saves branding.
json default_branding(const Vendor& vendor) {
  return json{{"business_name", vendor.business_name.empty() ? "Stallwise" : vendor.business_name},
              {"tagline", ""},
              {"primary_color", "#5B5CFF"},
              {"accent_color", "#13B8FF"},
              {"instagram_handle", ""},
              {"website_url", ""},
              {"receipt_footer_message", "Thank you for your purchase!"},
              {"logo_removed", false},
              {"logo_url", nullptr}};
}

json build_snapshot(Store& store, const Vendor& vendor) {
  json snapshot = json::object();
  for (const auto& kind : kRecordKinds) {
    const std::string key(kind.key);
    snapshot[key] = store.records(vendor.id, key, kind.newest_first);
  }
  if (vendor.branding) snapshot["branding"] = *vendor.branding;
  snapshot["vendor"] = vendor_json(vendor);
  snapshot["server_time"] = iso_now();
  return snapshot;
}

}  // namespace devcloud
