#pragma once
// SHA-256 (FIPS 180-4), HMAC-SHA256 (RFC 2104) and PBKDF2-HMAC-SHA256 (RFC 8018) for the browser
// build, which has no OpenSSL. The desktop hashes with libcrypto; its tests hold this one to
// libcrypto's results.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessel {

class Sha256 {
public:
    static constexpr std::size_t kDigestBytes = 32;
    static constexpr std::size_t kBlockBytes = 64;
    using Digest = std::array<unsigned char, kDigestBytes>;

    Sha256();
    void Update(const unsigned char* data, std::size_t size);
    void Update(std::string_view data) {
        Update(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    }
    // The digest of everything given; the object is then spent.
    Digest Finish();

    static Digest Of(std::string_view data) {
        Sha256 h;
        h.Update(data);
        return h.Finish();
    }

private:
    void Compress(const unsigned char* block);

    std::array<uint32_t, 8> state_;
    std::array<unsigned char, kBlockBytes> buffer_{};
    std::size_t buffered_ = 0;
    uint64_t totalBytes_ = 0;
};

Sha256::Digest HmacSha256(std::string_view key, std::string_view data);

// Fills out[0, outSize) with the key derived from `password` and `salt`; false when
// `iterations` is below 1 or `outSize` is 0.
bool Pbkdf2HmacSha256(std::string_view password, const unsigned char* salt, std::size_t saltSize,
                      int iterations, unsigned char* out, std::size_t outSize);

// Compares in time that depends on the size only, never on where the bytes differ.
bool ConstantTimeEqual(const unsigned char* a, const unsigned char* b, std::size_t size);

}  // namespace tessel
