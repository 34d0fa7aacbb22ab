/*
 * Creates vendor accounts from a seed JSON object. Every entry is checked for four non-empty text
 * fields before any account is written, so a bad entry leaves the store untouched. Each email not
 * yet stored then gets a vendor with its password hashed. The result is the number created, or the
 * first problem found.
 */
#include "seed.h"

#include <fstream>
#include <sstream>

#include "auth.h"

namespace devcloud {

tl::expected<int, std::string> apply_seed(Store& store, const json& seed, int password_iterations) {
    const auto vendors = seed.find("vendors");
    if (!seed.is_object() || vendors == seed.end() || !vendors->is_array()) {
        return tl::unexpected(std::string("the seed needs a \"vendors\" array"));
    }
    std::vector<Vendor> wanted;
    for (const auto& entry : *vendors) {
        Vendor vendor;
        for (auto [key, out] :
             std::initializer_list<std::pair<const char*, std::string*>>{{"email", &vendor.email},
                                                                         {"business_name", &vendor.business_name},
                                                                         {"contact_name", &vendor.contact_name},
                                                                         {"password", &vendor.password_hash}}) {
            // A non-object entry counts as missing the key, so a bare string entry fails on
            // "email" first.
            const auto it = entry.is_object() ? entry.find(key) : entry.end();
            if (it == entry.end() || !it->is_string() || it->get<std::string>().empty()) {
                return tl::unexpected("every seed vendor needs \"" + std::string(key) + "\" as text");
            }
            *out = it->get<std::string>();
        }
        wanted.push_back(std::move(vendor));
    }
    int created = 0;
    for (auto& vendor : wanted) {
        // Each lookup and insert runs in its own transaction. An email already stored is skipped,
        // including one repeated earlier in this seed, so running the same seed again creates 0.
        const bool exists = store.transaction([&] { return store.vendor_by_email(vendor.email).has_value(); });
        if (exists) continue;
        // Until this point password_hash holds the plain password; it is hashed only for accounts
        // that are inserted.
        vendor.password_hash = hash_password(vendor.password_hash, password_iterations);
        store.transaction([&] { store.insert_vendor(vendor); });
        ++created;
    }
    return created;
}

tl::expected<int, std::string> apply_seed_file(Store& store, const std::string& path, int password_iterations) {
    std::ifstream in(path);
    if (!in) return tl::unexpected("cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, bad JSON yields a discarded value instead of a throw.
    const auto seed = json::parse(text.str(), nullptr, false);
    if (seed.is_discarded()) return tl::unexpected(path + " is not valid JSON");
    return apply_seed(store, seed, password_iterations);
}

}  // namespace devcloud
