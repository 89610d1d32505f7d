#pragma once
// The developer panel's pass code is never kept in the clear: the build settings hold a salted,
// stretched hash of it ("pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>"), and a typed code is
// hashed the same way and compared.
#include <string>
#include <string_view>

namespace tessel {

inline constexpr int kPassCodeIterations = 20000;

// The stored form of `code` with the given salt (hexadecimal); empty when the salt is not
// hexadecimal or the iteration count is below 1.
std::string HashPassCode(std::string_view code, std::string_view saltHex,
                         int iterations = kPassCodeIterations);
// Whether `stored` has the stored form's shape (so a build with a broken setting is reported).
bool IsValidPassCodeHash(std::string_view stored);
// Whether the typed code hashes to `stored`; false for a malformed `stored` or an empty code.
bool PassCodeMatches(std::string_view typed, std::string_view stored);

}  // namespace tessel
