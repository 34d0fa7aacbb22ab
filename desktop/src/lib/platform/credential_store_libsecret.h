// The credential store on the Secret Service (libsecret): one item with the
// attributes service = <service>, user = "vendor-session".
#pragma once

#include "platform/credential_store.h"

namespace stallwise::platform {

class LibsecretCredentialStore final : public CredentialStore {
public:
    // `service` is the application identifier; tests pass their own so that
    // parallel runs never share an item.
    explicit LibsecretCredentialStore(std::string service);
    tl::expected<void, std::string> open() override;
    tl::expected<void, std::string> store(std::string_view secret) override;
    tl::expected<std::optional<std::string>, std::string> read() override;
    tl::expected<bool, std::string> remove() override;

private:
    std::string m_service;
};

}  // namespace stallwise::platform
