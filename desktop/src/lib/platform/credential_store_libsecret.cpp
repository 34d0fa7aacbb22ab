/*
 * Keeps the session token as one Secret Service item through libsecret's blocking calls. store,
 * read and remove all find the item by the service and user attributes: the service comes from the
 * constructor, and the user is always kSessionCredentialUser. take_message turns each GError into
 * its message text and frees it, so every failure reaches the caller as a plain string.
 */
#include "platform/credential_store_libsecret.h"

#include <libsecret/secret.h>

namespace stallwise::platform {
namespace {

// Items are found by their attributes alone, whatever schema name an earlier
// build gave them.
const SecretSchema* session_schema() {
    // Built once and kept for the life of the program. The attribute list ends with a null name,
    // which marks its end for libsecret.
    static const SecretSchema schema = {"app.stallwise.Session",
                                        SECRET_SCHEMA_DONT_MATCH_NAME,
                                        {
                                            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        },
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

// Takes ownership of the error and frees it after copying the message. A null message gives a
// fixed text.
std::string take_message(GError* error) {
    std::string text = error->message != nullptr ? error->message : "Unknown credential store error";
    g_error_free(error);
    return text;
}

}  // namespace

LibsecretCredentialStore::LibsecretCredentialStore(std::string service) : m_service(std::move(service)) {}

tl::expected<void, std::string> LibsecretCredentialStore::open() {
    // Connects to the Secret Service (no item is read): a missing session
    // bus or service shows up here, as the store being unavailable.
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (service == nullptr) return tl::unexpected(take_message(error));
    g_object_unref(service);
    return {};
}

tl::expected<void, std::string> LibsecretCredentialStore::store(std::string_view secret) {
    const std::string text(secret);
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(session_schema(), SECRET_COLLECTION_DEFAULT, "Stallwise session",
                                                       text.c_str(), nullptr, &error, "service", m_service.c_str(),
                                                       "user", kSessionCredentialUser, nullptr);
    // A false return with no error set still counts as a failure and gets a fixed text.
    if (!stored) return tl::unexpected(error != nullptr ? take_message(error) : "The session could not be stored.");
    return {};
}

tl::expected<std::optional<std::string>, std::string> LibsecretCredentialStore::read() {
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(session_schema(), nullptr, &error, "service", m_service.c_str(), "user",
                                                kSessionCredentialUser, nullptr);
    // The error is checked first so that a secret returned alongside an error is freed, not handed
    // back.
    if (error != nullptr) {
        if (secret != nullptr) secret_password_free(secret);
        return tl::unexpected(take_message(error));
    }
    // No error and no secret means there is no entry: an empty optional, not a failure.
    if (secret == nullptr) return std::optional<std::string>();
    std::optional<std::string> text(secret);
    secret_password_free(secret);
    return text;
}

tl::expected<bool, std::string> LibsecretCredentialStore::remove() {
    GError* error = nullptr;
    const gboolean removed = secret_password_clear_sync(session_schema(), nullptr, &error, "service", m_service.c_str(),
                                                        "user", kSessionCredentialUser, nullptr);
    if (error != nullptr) return tl::unexpected(take_message(error));
    // FALSE here means no item matched, which the caller sees as false rather than an error.
    return removed != FALSE;
}

}  // namespace stallwise::platform
