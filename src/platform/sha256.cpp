/*
 * Hashes bytes in 64-byte blocks, and builds a keyed MAC and a password-derived key on top of
 * that. Bytes enter through Update, which hands whole blocks to Compress and keeps the remainder
 * in buffer_; Finish sends its padding through the same Update and then reads the digest out of
 * state_. HmacKey holds two hashes that have already taken in the key and copies them for each
 * message, so one key serves many messages. The one-shot HMAC and the PBKDF2 loop both start from
 * it.
 */
#include "platform/sha256.h"

#include <algorithm>
#include <cstring>

namespace tessel {
namespace {

// Compress picks these by round number, so their order matters as much as their values.
constexpr std::array<uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// `n` must be 1 to 31: with 0 the left shift would be by 32, which is undefined for a 32-bit
// value. The calls here use 2 to 25.
constexpr uint32_t Rotr(uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

uint32_t LoadBig(const unsigned char* p) {
    // The casts come before the shifts because a plain byte is promoted to signed int, where 0x80
    // << 24 does not fit.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void StoreBig(uint32_t v, unsigned char* p) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

// The two hashes a key starts, ipad and opad applied: each message then costs its own blocks only,
// which is what makes thousands of PBKDF2 rounds cheap.
struct HmacKey {
    Sha256 inner;
    Sha256 outer;

    // A key of up to 64 bytes is padded with zeros to a full block; a longer one is replaced by
    // its 32-byte digest, then padded the same way.
    explicit HmacKey(std::string_view key) {
        std::array<unsigned char, Sha256::kBlockBytes> block{};
        if (key.size() > block.size()) {
            const Sha256::Digest d = Sha256::Of(key);
            std::copy(d.begin(), d.end(), block.begin());
        } else {
            std::copy(key.begin(), key.end(), block.begin());
        }
        std::array<unsigned char, Sha256::kBlockBytes> pad;
        for (std::size_t i = 0; i < pad.size(); ++i) pad[i] = block[i] ^ 0x36;
        // The pad is exactly one block, so Update compresses it at once and leaves buffer_ empty.
        // Copies of `inner` and `outer` carry that work with them.
        inner.Update(pad.data(), pad.size());
        for (std::size_t i = 0; i < pad.size(); ++i) pad[i] = block[i] ^ 0x5c;
        outer.Update(pad.data(), pad.size());
    }

    Sha256::Digest Mac(const unsigned char* data, std::size_t size) const {
        // Works on copies, since Finish spends the hash it is called on.
        Sha256 in = inner;
        in.Update(data, size);
        const Sha256::Digest d = in.Finish();
        Sha256 out = outer;
        out.Update(d.data(), d.size());
        return out.Finish();
    }
};

}  // namespace

Sha256::Sha256()
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
             0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::Compress(const unsigned char* block) {
    std::array<uint32_t, 64> w;
    for (int i = 0; i < 16; ++i) w[i] = LoadBig(block + 4 * i);
    // Stretches the 16 words of the block to 64, each from four earlier ones; the sums wrap modulo
    // 2^32 by design.
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t t1 =
            h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        const uint32_t t2 =
            (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The order matters: each variable is copied onward before it is overwritten, and `e`
        // takes the old `d` before `d` changes.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Adding to the old state, not replacing it, chains this block to those before it.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
    state_[5] += f;
    state_[6] += g;
    state_[7] += h;
}

void Sha256::Update(const unsigned char* data, std::size_t size) {
    totalBytes_ += size;
    if (buffered_ > 0) {
        // With 60 bytes buffered and 10 coming in, this takes 4, compresses the full block, and
        // leaves 6 for the copy at the end.
        const std::size_t take = std::min(size, kBlockBytes - buffered_);
        std::memcpy(buffer_.data() + buffered_, data, take);
        buffered_ += take;
        data += take;
        size -= take;
        // Still short of a block means the input is used up; going on would compress a part-filled
        // buffer.
        if (buffered_ < kBlockBytes) return;
        Compress(buffer_.data());
        buffered_ = 0;
    }
    for (; size >= kBlockBytes; data += kBlockBytes, size -= kBlockBytes) Compress(data);
    // buffered_ is 0 here and fewer than 64 bytes remain, so they go to the start of the buffer.
    if (size > 0) {
        std::memcpy(buffer_.data(), data, size);
        buffered_ = size;
    }
}

Sha256::Digest Sha256::Finish() {
    // Read before the padding goes through Update, which adds to totalBytes_ as well.
    const uint64_t bits = totalBytes_ * 8;
    // A one bit, zeros up to 8 bytes short of a block's end, then the length in bits.
    std::array<unsigned char, kBlockBytes + 8> tail{};
    tail[0] = 0x80;
    // With 3 bytes buffered this gives 52 zeros, and 3 + 1 + 52 + 8 = 64. With 56 it gives 63, and
    // 56 + 1 + 63 + 8 = 128, the longest tail at 72 bytes.
    const std::size_t zeros = (buffered_ < 56 ? 56 - buffered_ : 120 - buffered_) - 1;
    unsigned char* length = tail.data() + 1 + zeros;
    for (int i = 0; i < 8; ++i) length[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    Update(tail.data(), 1 + zeros + 8);
    Digest out;
    for (int i = 0; i < 8; ++i) StoreBig(state_[i], out.data() + 4 * i);
    return out;
}

Sha256::Digest HmacSha256(std::string_view key, std::string_view data) {
    return HmacKey(key).Mac(reinterpret_cast<const unsigned char*>(data.data()), data.size());
}

bool Pbkdf2HmacSha256(std::string_view password, const unsigned char* salt, std::size_t saltSize,
                      int iterations, unsigned char* out, std::size_t outSize) {
    if (iterations < 1 || outSize == 0) return false;
    const HmacKey key(password);
    for (uint32_t index = 1; outSize > 0; ++index) {
        // U1 = PRF(P, S || INT(i)); U_j = PRF(P, U_{j-1}); the block is their XOR.
        Sha256 in = key.inner;
        in.Update(salt, saltSize);
        unsigned char count[4];
        StoreBig(index, count);
        in.Update(count, sizeof count);
        const Sha256::Digest first = in.Finish();
        Sha256 outer = key.outer;
        outer.Update(first.data(), first.size());
        Sha256::Digest u = outer.Finish();
        Sha256::Digest block = u;
        // Starts at 1 because U1 is already in `block`; a single iteration skips the loop.
        for (int j = 1; j < iterations; ++j) {
            u = key.Mac(u.data(), u.size());
            for (std::size_t k = 0; k < block.size(); ++k) block[k] ^= u[k];
        }
        // The last block may be cut: 33 bytes of output take 32 from the first block and 1 from
        // the second.
        const std::size_t take = std::min(outSize, block.size());
        std::memcpy(out, block.data(), take);
        out += take;
        outSize -= take;
    }
    return true;
}

bool ConstantTimeEqual(const unsigned char* a, const unsigned char* b, std::size_t size) {
    // Differences pile up with no early exit, and volatile makes the compiler carry out every
    // update. A size of 0 compares equal.
    volatile unsigned char diff = 0;
    for (std::size_t i = 0; i < size; ++i) diff = diff | (a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace tessel
