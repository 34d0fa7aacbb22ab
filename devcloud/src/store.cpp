/*
 * Persists devcloud's state in one SQLite connection. The constructor opens the file, sets WAL and
 * foreign keys, and creates the tables and the ordering index. After that, each Store method
 * prepares one Statement, binds its parameters by position, steps it, and maps the columns back to
 * Vendor, StoredRecord, Logo or JSON values. Statement turns any non-OK result code into a
 * StoreError carrying the connection's error message, and its statement is finalised on every exit
 * path, including throws. Records keep a batch and a position so that snapshots come out in push
 * order, and a delete leaves a marker row behind.
 */
#include "store.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "envelope.h"

namespace devcloud {
namespace {

// Every statement uses IF NOT EXISTS, so running it against an existing file changes no data.
// email_key holds the lower-cased email under a UNIQUE constraint, so addresses that differ only
// in ASCII letter case collide on insert. records and deleted_records are keyed by vendor, kind
// and local_id. The records_in_order index serves the batch, pos ordering used by the snapshot
// queries. Timestamps are fixed-width ISO text from iso_now, so they sort in time order as plain
// strings.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS vendors(
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL,
  email_key TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  business_name TEXT NOT NULL,
  contact_name TEXT NOT NULL,
  branding TEXT,
  push_seq INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS sessions(
  token_digest TEXT PRIMARY KEY,
  vendor_id INTEGER NOT NULL REFERENCES vendors(id),
  device_id TEXT NOT NULL,
  created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS devices(
  vendor_id INTEGER NOT NULL REFERENCES vendors(id),
  device_id TEXT NOT NULL,
  device_name TEXT NOT NULL DEFAULT '',
  platform TEXT NOT NULL DEFAULT '',
  app_version TEXT NOT NULL DEFAULT '',
  timezone TEXT NOT NULL DEFAULT '',
  first_seen_at TEXT NOT NULL,
  last_seen_at TEXT NOT NULL,
  last_synced_at TEXT,
  signed_out_at TEXT,
  PRIMARY KEY(vendor_id, device_id));
CREATE TABLE IF NOT EXISTS records(
  vendor_id INTEGER NOT NULL REFERENCES vendors(id),
  kind TEXT NOT NULL,
  local_id TEXT NOT NULL,
  batch INTEGER NOT NULL,
  pos INTEGER NOT NULL,
  body TEXT NOT NULL,
  PRIMARY KEY(vendor_id, kind, local_id));
CREATE INDEX IF NOT EXISTS records_in_order ON records(vendor_id, kind, batch, pos);
CREATE TABLE IF NOT EXISTS deleted_records(
  vendor_id INTEGER NOT NULL REFERENCES vendors(id),
  kind TEXT NOT NULL,
  local_id TEXT NOT NULL,
  deleted_at TEXT NOT NULL,
  PRIMARY KEY(vendor_id, kind, local_id));
CREATE TABLE IF NOT EXISTS logos(
  id TEXT PRIMARY KEY,
  vendor_id INTEGER NOT NULL REFERENCES vendors(id),
  content_type TEXT NOT NULL,
  bytes BLOB NOT NULL,
  created_at TEXT NOT NULL);
)sql";

// One prepared statement, finalised on scope exit.
class Statement {
public:
    // A failed prepare throws from the constructor, so the destructor never runs for that object.
    // The -1 makes SQLite read the SQL up to its terminating NUL.
    Statement(sqlite3* db, const char* sql) : m_db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) fail();
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so temporaries such as email_key(...)
    // or iso_now() can be bound and destroyed before step() runs. Indexes are 1-based, as in
    // SQLite.
    Statement& bind(int index, const std::string& text) {
        check(sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind(int index, long long value) {
        check(sqlite3_bind_int64(m_stmt, index, value));
        return *this;
    }
    // Binds the bytes as a BLOB rather than TEXT, which is used for logo images. The bytes are
    // copied the same way as in bind.
    Statement& bind_blob(int index, const std::string& bytes) {
        check(sqlite3_bind_blob(m_stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind_null(int index) {
        check(sqlite3_bind_null(m_stmt, index));
        return *this;
    }
    // True while a row is available.
    bool step() {
        // Any code other than ROW or DONE throws, for example SQLITE_BUSY after the busy timeout
        // or a constraint violation on insert.
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail();
        return false;
    }
    // Steps to completion and discards any rows. It is used for INSERT, UPDATE and DELETE, whose
    // only outcomes are SQLITE_DONE or an error.
    void run() {
        while (step()) {
        }
    }
    long long integer(int col) { return sqlite3_column_int64(m_stmt, col); }
    // Callers check this before text() wherever NULL must be told apart from an empty string,
    // because text() returns an empty string for both.
    bool is_null(int col) { return sqlite3_column_type(m_stmt, col) == SQLITE_NULL; }
    // Valid until the next step(); no copy.
    std::string_view view(int col) {
        // sqlite3_column_blob returns the raw bytes of text columns too, without conversion. It
        // returns null for NULL and for zero-length values, and both of those give an empty view.
        const auto* data = sqlite3_column_blob(m_stmt, col);
        const int size = sqlite3_column_bytes(m_stmt, col);
        return data ? std::string_view(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string_view();
    }
    // Copying counterpart of view(): the string outlives the row, and NULL or zero-length values
    // give an empty string.
    std::string text(int col) {
        const auto* data = sqlite3_column_blob(m_stmt, col);
        const int size = sqlite3_column_bytes(m_stmt, col);
        return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
    }

private:
    void check(int rc) {
        if (rc != SQLITE_OK) fail();
    }
    // sqlite3_errmsg reports the most recent error on the connection, so it is read here, before
    // any other call on m_db.
    [[noreturn]] void fail() { throw StoreError(sqlite3_errmsg(m_db)); }

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

std::string email_key(const std::string& email) {
    std::string key = email;
    for (auto& ch : key) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return key;
}

// The column order must match kVendorColumns. branding stays an empty optional when the column is
// NULL; otherwise it is parsed back from the text that set_branding stored.
Vendor vendor_from(Statement& row) {
    Vendor vendor;
    vendor.id = row.integer(0);
    vendor.email = row.text(1);
    vendor.password_hash = row.text(2);
    vendor.business_name = row.text(3);
    vendor.contact_name = row.text(4);
    if (!row.is_null(5)) vendor.branding = json::parse(row.text(5));
    return vendor;
}

// Ends in a space so that a WHERE clause can be appended directly.
constexpr const char* kVendorColumns =
    "SELECT id, email, password_hash, business_name, contact_name, branding FROM vendors ";

}  // namespace

// Formats the current UTC time as YYYY-MM-DDTHH:MM:SS.mmmZ. The milliseconds come from the same
// time point as the seconds: the epoch count in milliseconds modulo 1000, so a count ending in 123
// gives ".123".
std::string iso_now() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms));
    return buffer;
}

// FULLMUTEX makes SQLite serialise use of the connection. transaction() also holds m_mutex, so one
// thread's BEGIN through COMMIT is not interleaved with another thread's statements.
Store::Store(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can return a handle even when it fails, and that handle must still be
        // closed. A null handle means allocation failed.
        std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw StoreError("cannot open " + path + ": " + message);
    }
    // Waits up to 5000 ms for a lock held by another connection before a call returns SQLITE_BUSY,
    // which Statement turns into StoreError.
    sqlite3_busy_timeout(m_db, 5000);
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA foreign_keys=ON");
    exec(kSchema);
}

Store::~Store() { sqlite3_close(m_db); }

void Store::exec(const char* sql) {
    char* error = nullptr;
    // sqlite3_exec runs every statement in the text, which the multi-statement schema and
    // reset_business_data rely on. The error string it allocates is copied before sqlite3_free
    // releases it.
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown SQLite error";
        sqlite3_free(error);
        throw StoreError(message);
    }
}

std::optional<Vendor> Store::vendor_by_email(const std::string& email) {
    // Matches on email_key, so any ASCII capitalisation of a registered address finds the same
    // vendor.
    Statement s(m_db, (std::string(kVendorColumns) + "WHERE email_key = ?").c_str());
    s.bind(1, email_key(email));
    if (!s.step()) return std::nullopt;
    return vendor_from(s);
}

std::optional<Vendor> Store::vendor_by_id(long long id) {
    Statement s(m_db, (std::string(kVendorColumns) + "WHERE id = ?").c_str());
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    return vendor_from(s);
}

// branding and push_seq take their defaults, NULL and 0. An email whose key already exists fails
// the UNIQUE constraint and throws StoreError. sqlite3_last_insert_rowid reads the connection's
// most recent insert, so it has to be read before another insert runs on m_db.
long long Store::insert_vendor(const Vendor& vendor) {
    Statement s(m_db,
                "INSERT INTO vendors(email, email_key, password_hash, business_name, contact_name) "
                "VALUES(?, ?, ?, ?, ?)");
    s.bind(1, vendor.email).bind(2, email_key(vendor.email)).bind(3, vendor.password_hash);
    s.bind(4, vendor.business_name).bind(5, vendor.contact_name).run();
    return sqlite3_last_insert_rowid(m_db);
}

void Store::set_branding(long long vendor_id, const json& branding) {
    Statement s(m_db, "UPDATE vendors SET branding = ? WHERE id = ?");
    // A JSON null resets the column to SQL NULL, which vendor_from reads as no branding. Any other
    // value is stored as to_text's output.
    if (branding.is_null()) {
        s.bind_null(1);
    } else {
        s.bind(1, to_text(branding));
    }
    s.bind(2, vendor_id).run();
}

void Store::create_session(const std::string& digest, long long vendor_id, const std::string& device_id) {
    // The digest is the primary key, so inserting the same digest twice throws StoreError.
    Statement s(m_db, "INSERT INTO sessions(token_digest, vendor_id, device_id, created_at) VALUES(?, ?, ?, ?)");
    s.bind(1, digest).bind(2, vendor_id).bind(3, device_id).bind(4, iso_now()).run();
}

// Returns the owning vendor for a digest. No age check is made here; created_at is only recorded.
std::optional<long long> Store::session_vendor(const std::string& digest) {
    Statement s(m_db, "SELECT vendor_id FROM sessions WHERE token_digest = ?");
    s.bind(1, digest);
    if (!s.step()) return std::nullopt;
    return s.integer(0);
}

void Store::delete_session(const std::string& digest) {
    Statement(m_db, "DELETE FROM sessions WHERE token_digest = ?").bind(1, digest).run();
}

void Store::device_seen(long long vendor_id, const DeviceSeen& device) {
    const auto now = iso_now();
    // Upserts the device, and ?7 is reused so a first sighting gets the same time in first_seen_at
    // and last_seen_at. On a later sighting an empty descriptive field keeps the stored value,
    // last_seen_at moves to now, and last_synced_at moves only for a sync, because a NULL ?8 falls
    // through COALESCE. signed_out_at is cleared, so a returning device counts as signed in again.
    // Example: a sighting with platform "" after one with "ios" leaves platform "ios".
    Statement s(m_db,
                "INSERT INTO devices(vendor_id, device_id, device_name, platform, app_version, timezone, "
                "first_seen_at, last_seen_at, last_synced_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7, ?8) "
                "ON CONFLICT(vendor_id, device_id) DO UPDATE SET "
                "device_name = CASE WHEN ?3 = '' THEN device_name ELSE ?3 END, "
                "platform = CASE WHEN ?4 = '' THEN platform ELSE ?4 END, "
                "app_version = CASE WHEN ?5 = '' THEN app_version ELSE ?5 END, "
                "timezone = CASE WHEN ?6 = '' THEN timezone ELSE ?6 END, "
                "last_seen_at = ?7, last_synced_at = COALESCE(?8, last_synced_at), signed_out_at = NULL");
    s.bind(1, vendor_id).bind(2, device.device_id).bind(3, device.device_name).bind(4, device.platform);
    s.bind(5, device.app_version).bind(6, device.timezone).bind(7, now);
    if (device.synced) {
        s.bind(8, now);
    } else {
        s.bind_null(8);
    }
    s.run();
}

void Store::device_signed_out(long long vendor_id, const std::string& device_id) {
    // Touches only an existing row; an unknown device_id updates nothing and raises no error.
    Statement s(m_db, "UPDATE devices SET signed_out_at = ? WHERE vendor_id = ? AND device_id = ?");
    s.bind(1, iso_now()).bind(2, vendor_id).bind(3, device_id).run();
}

json Store::devices(long long vendor_id) {
    // Lists devices by first sighting, with device_id breaking ties. The timezone column is
    // returned under the key device_timezone, the same key the sync body uses.
    Statement s(m_db,
                "SELECT device_id, device_name, platform, app_version, timezone, first_seen_at, last_seen_at, "
                "last_synced_at, signed_out_at FROM devices WHERE vendor_id = ? ORDER BY first_seen_at, device_id");
    s.bind(1, vendor_id);
    json out = json::array();
    // Reader for the two optional timestamps that keeps NULL as JSON null. The other listed
    // columns are NOT NULL.
    auto text_or_null = [&](int col) { return s.is_null(col) ? json(nullptr) : json(s.text(col)); };
    while (s.step()) {
        out.push_back({{"device_id", s.text(0)},
                       {"device_name", s.text(1)},
                       {"platform", s.text(2)},
                       {"app_version", s.text(3)},
                       {"device_timezone", s.text(4)},
                       {"first_seen_at", s.text(5)},
                       {"last_seen_at", s.text(6)},
                       {"last_synced_at", text_or_null(7)},
                       {"signed_out_at", text_or_null(8)}});
    }
    return out;
}

long long Store::next_batch(long long vendor_id) {
    // Increments push_seq and reads it back, so the first push after creation or a reset gets
    // batch 1, the next gets 2, and so on. If the vendor id is unknown the update touches nothing
    // and the read then throws.
    Statement(m_db, "UPDATE vendors SET push_seq = push_seq + 1 WHERE id = ?").bind(1, vendor_id).run();
    Statement s(m_db, "SELECT push_seq FROM vendors WHERE id = ?");
    s.bind(1, vendor_id);
    if (!s.step()) throw StoreError("vendor vanished");
    return s.integer(0);
}

std::optional<StoredRecord> Store::record(long long vendor_id, const std::string& kind, const std::string& local_id) {
    // Returns the parsed body together with the batch and pos the record was first stored under.
    Statement s(m_db, "SELECT body, batch, pos FROM records WHERE vendor_id = ? AND kind = ? AND local_id = ?");
    s.bind(1, vendor_id).bind(2, kind).bind(3, local_id);
    if (!s.step()) return std::nullopt;
    return StoredRecord{json::parse(s.text(0)), s.integer(1), s.integer(2)};
}

void Store::put_record(long long vendor_id, const std::string& kind, const std::string& local_id,
                       const StoredRecord& record) {
    // On conflict only the body is replaced. The batch and pos from the first insert are kept, so
    // a resent record keeps its place in snapshot order whatever batch and pos are passed.
    Statement s(m_db,
                "INSERT INTO records(vendor_id, kind, local_id, batch, pos, body) VALUES(?, ?, ?, ?, ?, ?) "
                "ON CONFLICT(vendor_id, kind, local_id) DO UPDATE SET body = excluded.body");
    s.bind(1, vendor_id).bind(2, kind).bind(3, local_id).bind(4, record.batch).bind(5, record.pos);
    s.bind(6, to_text(record.body)).run();
}

namespace {
// Sorts batches descending but positions within a batch ascending, so later pushes come first
// while each push keeps its own order. Example: batch 1 at pos 1 and 2 plus batch 2 at pos 1 list
// as 2/1, 1/1, 1/2.
constexpr const char* kRecordsNewestFirst =
    "SELECT body FROM records WHERE vendor_id = ? AND kind = ? ORDER BY batch DESC, pos ASC";
constexpr const char* kRecordsOldestFirst =
    "SELECT body FROM records WHERE vendor_id = ? AND kind = ? ORDER BY batch ASC, pos ASC";
}  // namespace

std::vector<json> Store::records(long long vendor_id, const std::string& kind, bool newest_first) {
    Statement s(m_db, newest_first ? kRecordsNewestFirst : kRecordsOldestFirst);
    s.bind(1, vendor_id).bind(2, kind);
    std::vector<json> out;
    while (s.step()) out.push_back(json::parse(s.text(0)));
    return out;
}

void Store::append_records_text(long long vendor_id, const std::string& kind, bool newest_first, std::string& out) {
    // Builds the array text directly from the stored bytes: "[", then the bodies joined by ",",
    // then "]"; no rows give "[]". view() avoids a copy, and each view is appended before the next
    // step() makes it invalid.
    Statement s(m_db, newest_first ? kRecordsNewestFirst : kRecordsOldestFirst);
    s.bind(1, vendor_id).bind(2, kind);
    out += '[';
    bool first = true;
    while (s.step()) {
        const auto body = s.view(0);
        // A stored body is never empty; an empty one would make the array unreadable.
        if (body.empty()) throw StoreError("empty stored record");
        if (!first) out += ',';
        out += body;
        first = false;
    }
    out += ']';
}

long long Store::count_records(long long vendor_id, const std::string& kind) {
    // COUNT(*) always yields exactly one row, so the result of step() is not checked; no matching
    // records gives 0.
    Statement s(m_db, "SELECT COUNT(*) FROM records WHERE vendor_id = ? AND kind = ?");
    s.bind(1, vendor_id).bind(2, kind);
    s.step();
    return s.integer(0);
}

bool Store::deleted(long long vendor_id, const std::string& kind, const std::string& local_id) {
    // True when a delete marker exists. In this class the markers are removed only by
    // reset_business_data.
    Statement s(m_db, "SELECT 1 FROM deleted_records WHERE vendor_id = ? AND kind = ? AND local_id = ?");
    s.bind(1, vendor_id).bind(2, kind).bind(3, local_id);
    return s.step();
}

void Store::remove_record(long long vendor_id, const std::string& kind, const std::string& local_id) {
    // Deletes the record if it is present and writes a marker in either case. INSERT OR IGNORE
    // keeps the first deleted_at when the same record is deleted twice. apply_change consults this
    // marker to skip later resends.
    Statement(m_db, "DELETE FROM records WHERE vendor_id = ? AND kind = ? AND local_id = ?")
        .bind(1, vendor_id)
        .bind(2, kind)
        .bind(3, local_id)
        .run();
    Statement s(m_db,
                "INSERT OR IGNORE INTO deleted_records(vendor_id, kind, local_id, deleted_at) VALUES(?, ?, ?, ?)");
    s.bind(1, vendor_id).bind(2, kind).bind(3, local_id).bind(4, iso_now()).run();
}

void Store::put_logo(const std::string& id, const Logo& logo) {
    // The caller supplies the id, so an id that is already used violates the primary key and
    // throws. The image bytes go in as a BLOB.
    Statement s(m_db, "INSERT INTO logos(id, vendor_id, content_type, bytes, created_at) VALUES(?, ?, ?, ?, ?)");
    s.bind(1, id).bind(2, logo.vendor_id).bind(3, logo.content_type).bind_blob(4, logo.bytes).bind(5, iso_now());
    s.run();
}

std::optional<Logo> Store::logo(const std::string& id) {
    Statement s(m_db, "SELECT vendor_id, content_type, bytes FROM logos WHERE id = ?");
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    // text() reads the BLOB column as raw bytes, so the image reaches Logo::bytes unchanged.
    return Logo{s.integer(0), s.text(1), s.text(2)};
}

void Store::remove_logos(long long vendor_id) {
    // Removing zero rows is not an error.
    Statement(m_db, "DELETE FROM logos WHERE vendor_id = ?").bind(1, vendor_id).run();
}

void Store::reset_business_data() {
    // Runs as one exec of several statements. push_seq returns to 0 so the next push is batch 1
    // again. Clearing deleted_records lets previously deleted local_ids be stored again.
    exec(
        "DELETE FROM records; DELETE FROM deleted_records; DELETE FROM logos; DELETE FROM devices; "
        "UPDATE vendors SET branding = NULL, push_seq = 0;");
}

}  // namespace devcloud
