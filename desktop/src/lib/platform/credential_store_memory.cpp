/*
 * Answers each operation from the public fields. Every call is first logged and passed to on_call.
 * It then fails with its preset text if one is set, or else acts on secret.
 */
#include "platform/credential_store_memory.h"

namespace stallwise::platform {

void MemoryCredentialStore::note(const std::string& call) {
    calls.push_back(call);
    if (on_call) on_call(call);
}

tl::expected<void, std::string> MemoryCredentialStore::open() {
    note("open");
    if (fail_open) return tl::unexpected(*fail_open);
    return {};
}

tl::expected<void, std::string> MemoryCredentialStore::store(std::string_view text) {
    note("store");
    if (fail_store) return tl::unexpected(*fail_store);
    secret = std::string(text);
    return {};
}

tl::expected<std::optional<std::string>, std::string> MemoryCredentialStore::read() {
    note("read");
    if (fail_read) return tl::unexpected(*fail_read);
    return secret;
}

tl::expected<bool, std::string> MemoryCredentialStore::remove() {
    note("remove");
    if (fail_remove) return tl::unexpected(*fail_remove);
    // Reports whether an entry existed before clearing it, so two removes in a row give true, then
    // false.
    const bool had = secret.has_value();
    secret.reset();
    return had;
}

}  // namespace stallwise::platform
