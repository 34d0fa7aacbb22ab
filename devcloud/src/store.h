#pragma once
// All of devcloud's data in one SQLite file (WAL mode): vendors, sessions,
// devices, business records per vendor, delete markers and logos.
//
// A failing SQLite call is a fault of the server, not of the request, so it
// throws StoreError; the dispatcher turns it into a 500 refusal. Bad input
// never reaches the store.
#include <sqlite3.h>

#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace devcloud {

using nlohmann::json;

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Vendor {
    long long id = 0;
    std::string email;
    std::string password_hash;
    std::string business_name;
    std::string contact_name;
    std::optional<json> branding;
};

struct StoredRecord {
    json body;
    long long batch = 0;
    long long pos = 0;
};

struct DeviceSeen {
    std::string device_id;
    std::string device_name;
    std::string platform;
    std::string app_version;
    std::string timezone;
    bool synced = false;  // the sighting is a sync push
};

struct Logo {
    long long vendor_id = 0;
    std::string content_type;
    std::string bytes;
};

class Store {
public:
    explicit Store(const std::string& path);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Runs `fn` inside one write transaction under the store's lock; an
    // exception rolls everything back.
    template <typename Fn>
    auto transaction(Fn&& fn) {
        std::lock_guard lock(m_mutex);
        exec("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(fn())>) {
                fn();
                exec("COMMIT");
            } else {
                auto result = fn();
                exec("COMMIT");
                return result;
            }
        } catch (...) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    // The methods below expect to run inside transaction().
    std::optional<Vendor> vendor_by_email(const std::string& email);
    std::optional<Vendor> vendor_by_id(long long id);
    long long insert_vendor(const Vendor& vendor);
    void set_branding(long long vendor_id, const json& branding);

    void create_session(const std::string& digest, long long vendor_id, const std::string& device_id);
    std::optional<long long> session_vendor(const std::string& digest);
    void delete_session(const std::string& digest);

    void device_seen(long long vendor_id, const DeviceSeen& device);
    void device_signed_out(long long vendor_id, const std::string& device_id);
    json devices(long long vendor_id);

    long long next_batch(long long vendor_id);
    std::optional<StoredRecord> record(long long vendor_id, const std::string& kind, const std::string& local_id);
    void put_record(long long vendor_id, const std::string& kind, const std::string& local_id,
                    const StoredRecord& record);
    std::vector<json> records(long long vendor_id, const std::string& kind, bool newest_first);
    // The same records as records() gives, appended to `out` as one JSON array
    // text joined from the stored texts. put_record stores exactly what
    // to_text writes, so this is byte for byte to_text of records()'s array,
    // without parsing a record.
    void append_records_text(long long vendor_id, const std::string& kind, bool newest_first, std::string& out);
    long long count_records(long long vendor_id, const std::string& kind);
    bool deleted(long long vendor_id, const std::string& kind, const std::string& local_id);
    void remove_record(long long vendor_id, const std::string& kind, const std::string& local_id);

    void put_logo(const std::string& id, const Logo& logo);
    std::optional<Logo> logo(const std::string& id);
    void remove_logos(long long vendor_id);

    // Drops every vendor's business data, branding, logos and devices; keeps
    // accounts and sessions so a signed-in test can go on.
    void reset_business_data();

private:
    void exec(const char* sql);

    sqlite3* m_db = nullptr;
    std::mutex m_mutex;
};

std::string iso_now();

}  // namespace devcloud
