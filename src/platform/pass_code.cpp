/*
 * Turns a pass code into a salted PBKDF2 string and checks typed codes against such a string.
 * HashPassCode derives and formats; PassCodeMatches splits the stored text, derives again with its
 * salt and iteration count, and compares the two hashes. Both public checks rely on Split to
 * decide whether stored text is well formed. Derive and SameHash hide which crypto code the build
 * uses.
 */
#include "platform/pass_code.h"

#if defined(__EMSCRIPTEN__)
// The browser build has no libcrypto.
#include "platform/sha256.h"
#else
#include <openssl/crypto.h>
#include <openssl/evp.h>
#endif

#include <charconv>
#include <vector>

#include <fmt/format.h>

namespace tessel {
namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr std::size_t kHashBytes = 32;
// Bounds the work a stored string can demand, since its iteration count is read from the text.
constexpr int kMaxIterations = 10'000'000;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two digits make one byte, so "1f" gives 1 * 16 + 15 = 31. Empty or odd-length text fails before
// out is touched; a bad digit fails with out partly filled.
bool FromHex(std::string_view hex, std::vector<unsigned char>& out) {
    if (hex.empty() || hex.size() % 2 != 0) return false;
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

std::string ToHex(const unsigned char* bytes, std::size_t n) {
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) out += fmt::format("{:02x}", bytes[i]);
    return out;
}

// The views point into the text given to Split, so that text must outlive them.
struct Parts {
    int iterations = 0;
    std::string_view salt;
    std::string_view hash;
};

bool Split(std::string_view stored, Parts& parts) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // Runs one step past the last character so that the final field is pushed too. A trailing '$'
    // yields one more, empty field, which the count check then sees.
    for (std::size_t i = 0; i <= stored.size(); ++i) {
        if (i == stored.size() || stored[i] == '$') {
            fields.push_back(stored.substr(start, i - start));
            start = i + 1;
        }
    }
    if (fields.size() != 4 || fields[0] != kScheme) return false;
    const std::string_view n = fields[1];
    auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), parts.iterations);
    // from_chars stops at the first non-digit, so "10x" parses as 10; comparing the end pointer
    // turns it down.
    if (ec != std::errc() || end != n.data() + n.size()) return false;
    if (parts.iterations < 1 || parts.iterations > kMaxIterations) return false;
    std::vector<unsigned char> bytes;
    if (!FromHex(fields[2], bytes)) return false;
    if (!FromHex(fields[3], bytes) || bytes.size() != kHashBytes) return false;
    parts.salt = fields[2];
    parts.hash = fields[3];
    return true;
}

bool Derive(std::string_view code, const std::vector<unsigned char>& salt, int iterations,
            unsigned char* out) {
#if defined(__EMSCRIPTEN__)
    return Pbkdf2HmacSha256(code, salt.data(), salt.size(), iterations, out, kHashBytes);
#else
    return PKCS5_PBKDF2_HMAC(code.data(), static_cast<int>(code.size()), salt.data(),
                             static_cast<int>(salt.size()), iterations, EVP_sha256(),
                             static_cast<int>(kHashBytes), out) == 1;
#endif
}

bool SameHash(const unsigned char* a, const unsigned char* b) {
#if defined(__EMSCRIPTEN__)
    return ConstantTimeEqual(a, b, kHashBytes);
#else
    return CRYPTO_memcmp(a, b, kHashBytes) == 0;
#endif
}

}  // namespace

std::string HashPassCode(std::string_view code, std::string_view saltHex, int iterations) {
    std::vector<unsigned char> salt;
    // Failure comes back as an empty string, which Split rejects in turn.
    if (!FromHex(saltHex, salt) || iterations < 1 || iterations > kMaxIterations) return {};
    unsigned char hash[kHashBytes];
    if (!Derive(code, salt, iterations, hash)) return {};
    return fmt::format("{}${}${}${}", kScheme, iterations, saltHex, ToHex(hash, kHashBytes));
}

bool IsValidPassCodeHash(std::string_view stored) {
    Parts parts;
    return Split(stored, parts);
}

bool PassCodeMatches(std::string_view typed, std::string_view stored) {
    Parts parts;
    if (typed.empty() || !Split(stored, parts)) return false;
    std::vector<unsigned char> salt, expected;
    // Split has already decoded both fields, so these calls succeed and expected holds exactly
    // kHashBytes bytes, as SameHash needs.
    FromHex(parts.salt, salt);
    FromHex(parts.hash, expected);
    unsigned char hash[kHashBytes];
    if (!Derive(typed, salt, parts.iterations, hash)) return false;
    // Constant time, so the comparison says nothing about how much of a guess was right.
    return SameHash(hash, expected.data());
}

}  // namespace tessel
