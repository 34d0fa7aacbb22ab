#include "snapshot.h"

#include <algorithm>
#include <vector>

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

json build_snapshot(Store& store, const Vendor& vendor, const std::string& server_time) {
    json snapshot = json::object();
    for (const auto& kind : kRecordKinds) {
        const std::string key(kind.key);
        snapshot[key] = store.records(vendor.id, key, kind.newest_first);
    }
    if (vendor.branding) snapshot["branding"] = *vendor.branding;
    snapshot["vendor"] = vendor_json(vendor);
    snapshot["server_time"] = server_time;
    return snapshot;
}

std::string snapshot_text(Store& store, const Vendor& vendor, const std::string& server_time) {
    // One member of the snapshot object: a record array read as text, or a
    // small value written from its tree.
    struct Member {
        std::string key;
        const RecordKind* kind;
        json value;
    };
    std::vector<Member> members;
    for (const auto& kind : kRecordKinds) members.push_back({std::string(kind.key), &kind, json()});
    if (vendor.branding) members.push_back({"branding", nullptr, *vendor.branding});
    members.push_back({"vendor", nullptr, vendor_json(vendor)});
    members.push_back({"server_time", nullptr, server_time});
    // The tree's object keeps its keys sorted by std::less<std::string>; the
    // text must list them in that same order.
    std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) { return a.key < b.key; });

    std::string out;
    out += '{';
    bool first = true;
    for (const auto& member : members) {
        if (!first) out += ',';
        first = false;
        out += to_text(member.key);
        out += ':';
        if (member.kind) {
            store.append_records_text(vendor.id, member.key, member.kind->newest_first, out);
        } else {
            out += to_text(member.value);
        }
    }
    out += '}';
    return out;
}

}  // namespace devcloud
