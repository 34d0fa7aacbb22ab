// The operating system's credential store, reduced to the one entry the
// program keeps: the vendor's session token under (service, user). Every
// error side is the store client's own text, shown to the vendor unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace stallwise::platform {

inline constexpr char kSessionCredentialUser[] = "vendor-session";

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // Makes the entry reachable without reading or writing it.
    virtual tl::expected<void, std::string> open() = 0;
    // Stores the secret, replacing any earlier one.
    virtual tl::expected<void, std::string> store(std::string_view secret) = 0;
    // nullopt when there is no entry.
    virtual tl::expected<std::optional<std::string>, std::string> read() = 0;
    // false when there was no entry to delete.
    virtual tl::expected<bool, std::string> remove() = 0;
};

}  // namespace stallwise::platform
