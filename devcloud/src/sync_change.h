#pragma once
// One pushed change: checked as a whole before anything is stored, then
// applied in one transaction.
//
// Applying is idempotent by local_id: a record already held is replaced in
// place (its position in the snapshot stays), and stock moves only when a
// stock adjustment or sale item arrives for the first time. A record deleted
// once stays deleted, so a late resend cannot bring a voided sale (and its
// stock movement) back.
#include "body.h"
#include "store.h"

namespace devcloud {

// Refuses unknown keys, wrong types, bad delete operations.
std::optional<Reply> check_change(const json& body);

// Counts of what was applied, per key.
json apply_change(Store& store, long long vendor_id, const json& change);

}  // namespace devcloud
