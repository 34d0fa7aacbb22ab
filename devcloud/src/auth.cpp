/*
 * Hashes and checks passwords with PBKDF2-HMAC-SHA256 from OpenSSL, makes random hex tokens and
 * their SHA-256 digests, and takes the token out of a bearer header. hash_password draws a salt
 * through random_hex, decodes it back to bytes, derives the hash and writes
 * "scheme$iterations$salt$hash". verify_password splits that format, decodes it and derives again
 * with the stored salt and count. A stored string that does not parse gives false, while a failure
 * inside OpenSSL throws runtime_error.
 */
#include "auth.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <charconv>
#include <stdexcept>
#include <vector>

namespace devcloud {
namespace {

constexpr char kScheme[] = "pbkdf2-sha256";
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

// Each byte becomes two lower-case digits, high nibble first; 0xAB gives "ab".
std::string to_hex(const unsigned char* data, size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 0x0f]);
    }
    return out;
}

std::optional<std::vector<unsigned char>> from_hex(const std::string& text) {
    // An odd length cannot be whole bytes; an empty string decodes to an empty vector.
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<unsigned char> out(text.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned value = 0;
        const auto* first = text.data() + 2 * i;
        const auto result = std::from_chars(first, first + 2, value, 16);
        // Both characters must be consumed, so a pair such as "a$" or "zz" is refused.
        if (result.ec != std::errc() || result.ptr != first + 2) return std::nullopt;
        out[i] = static_cast<unsigned char>(value);
    }
    return out;
}

std::vector<unsigned char> derive(const std::string& password, const std::vector<unsigned char>& salt, int iterations) {
    std::vector<unsigned char> out(kHashBytes);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), kHashBytes, out.data()) != 1) {
        throw std::runtime_error("PBKDF2 failed");
    }
    return out;
}

}  // namespace

std::string random_hex(int bytes) {
    std::vector<unsigned char> buffer(static_cast<size_t>(bytes));
    if (RAND_bytes(buffer.data(), bytes) != 1) throw std::runtime_error("no random bytes available");
    return to_hex(buffer.data(), buffer.size());
}

std::string hash_password(const std::string& password, int iterations) {
    // random_hex always yields an even count of valid hex digits, so this decode cannot fail.
    const auto salt = *from_hex(random_hex(kSaltBytes));
    const auto hash = derive(password, salt, iterations);
    return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + to_hex(salt.data(), salt.size()) + "$" +
           to_hex(hash.data(), hash.size());
}

bool verify_password(const std::string& password, const std::string& stored) {
    const auto a = stored.find('$');
    // b and c stay npos when an earlier '$' is missing, so one check on c covers all three
    // separators.
    const auto b = a == std::string::npos ? a : stored.find('$', a + 1);
    const auto c = b == std::string::npos ? b : stored.find('$', b + 1);
    if (c == std::string::npos || stored.compare(0, a, kScheme) != 0) return false;
    int iterations = 0;
    const auto* first = stored.data() + a + 1;
    const auto* last = stored.data() + b;
    const auto parsed = std::from_chars(first, last, iterations);
    // The count must be whole digits up to the second '$' and at least 1, since PBKDF2 needs one
    // iteration or more.
    if (parsed.ec != std::errc() || parsed.ptr != last || iterations < 1) return false;
    const auto salt = from_hex(stored.substr(b + 1, c - b - 1));
    const auto expected = from_hex(stored.substr(c + 1));
    if (!salt || !expected || expected->size() != kHashBytes) return false;
    const auto actual = derive(password, *salt, iterations);
    // CRYPTO_memcmp takes the same time whichever byte differs, so the time taken does not show
    // how much of the hash matched.
    return CRYPTO_memcmp(actual.data(), expected->data(), kHashBytes) == 0;
}

// 32 random bytes give 64 hex characters.
std::string new_session_token() { return random_hex(32); }

std::string token_digest(const std::string& token) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest);
    return to_hex(digest, sizeof digest);
}

std::optional<std::string> bearer_token(const std::string& header) {
    constexpr std::string_view prefix = "Bearer ";
    // Matching is case-sensitive, and the header must be longer than "Bearer ", so "Bearer " alone
    // gives nullopt while "Bearer    " returns three blanks.
    if (header.size() <= prefix.size() || header.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    return header.substr(prefix.size());
}

}  // namespace devcloud
