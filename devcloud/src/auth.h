#pragma once
// Passwords are kept only as PBKDF2-HMAC-SHA256 with a per-user salt; session
// tokens are random and kept only as their SHA-256, so a copied database holds
// no usable secret.
#include <optional>
#include <string>

namespace devcloud {

inline constexpr int kDefaultPasswordIterations = 210000;

// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>"
std::string hash_password(const std::string& password, int iterations = kDefaultPasswordIterations);
bool verify_password(const std::string& password, const std::string& stored);

// `bytes` random bytes from OpenSSL, as lower-case hex.
std::string random_hex(int bytes);
std::string new_session_token();
std::string token_digest(const std::string& token);

// The token of an "Authorization: Bearer <token>" header; nullopt when the
// header is absent, not a bearer credential, or empty.
std::optional<std::string> bearer_token(const std::string& header);

}  // namespace devcloud
