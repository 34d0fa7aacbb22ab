// In-memory credential store for unit tests: holds the entry, can be told to
// fail any operation with a given text, logs the operations in order, and
// calls `on_call` before each one so a test can look at the caller's state
// (for instance that the session lock is free).
#pragma once

#include <functional>
#include <vector>

#include "platform/credential_store.h"

namespace stallwise::platform {

class MemoryCredentialStore final : public CredentialStore {
public:
    tl::expected<void, std::string> open() override;
    tl::expected<void, std::string> store(std::string_view secret) override;
    tl::expected<std::optional<std::string>, std::string> read() override;
    tl::expected<bool, std::string> remove() override;

    std::optional<std::string> secret;     // the stored entry
    std::optional<std::string> fail_open;  // error texts to answer with
    std::optional<std::string> fail_store;
    std::optional<std::string> fail_read;
    std::optional<std::string> fail_remove;
    std::vector<std::string> calls;  // "open", "store", "read", "remove"
    std::function<void(const std::string&)> on_call;

private:
    void note(const std::string& call);
};

}  // namespace stallwise::platform
