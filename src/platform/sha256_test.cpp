/*
 * Checks the hash, the MAC and the derived key against fixed answers and against libcrypto run on
 * the same input. Results are compared as hex strings, so a mismatch prints readable bytes.
 * Generated inputs are repeatable, and their sizes crowd round the 64-byte block and the 56-byte
 * padding edge, where buffering and padding change course. The byte comparison is held to
 * CRYPTO_memcmp.
 */
#include "platform/sha256.h"

#include <gtest/gtest.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <string>
#include <vector>

namespace tessel {
namespace {

// Two digits a byte, high half first, so 0x0b gives "0b" and leading zeros are kept.
std::string Hex(const unsigned char* bytes, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

std::string Hex(const Sha256::Digest& d) {
    return Hex(d.data(), d.size());
}

std::string Pbkdf2Hex(std::string_view password, std::string_view salt, int iterations,
                      std::size_t size) {
    std::vector<unsigned char> out(size);
    if (!Pbkdf2HmacSha256(password, reinterpret_cast<const unsigned char*>(salt.data()),
                          salt.size(), iterations, out.data(), out.size())) {
        // Not a hex string, so a refusal can't match an expected key and shows up as a plain
        // mismatch.
        return "failed";
    }
    return Hex(out.data(), out.size());
}

// Bytes of every value, so no byte is treated as text.
std::string Bytes(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    // With seed 3 the first bytes are 58 and 189. Because 131 is odd, no value repeats within 256
    // bytes, so a misplaced or dropped byte changes the message.
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 17 + 7) & 0xff);
    return s;
}

TEST(Sha256, KnownDigests) {
    struct Case {
        std::string message;
        const char* digest;
    };
    // The million-byte message is exactly 15625 blocks, so nothing is buffered at Finish and the
    // padding makes up a block of its own.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) EXPECT_EQ(Hex(Sha256::Of(c.message)), c.digest) << c.message.size();
}

// Every length round the block and padding edges, in one piece and fed in uneven parts, against
// libcrypto's digest.
TEST(Sha256, AgreesWithLibcryptoAtEveryLengthAndSplit) {
    // Up to 200 bytes covers every possible buffer fill, 0 to 63, with no, one and two whole
    // blocks before it.
    for (std::size_t n = 0; n <= 200; ++n) {
        const std::string message = Bytes(n, static_cast<unsigned>(n));
        unsigned char expected[32];
        unsigned int size = 0;
        // ASSERT, not EXPECT: if libcrypto failed, `expected` would hold nothing to compare with.
        ASSERT_EQ(
            EVP_Digest(message.data(), message.size(), expected, &size, EVP_sha256(), nullptr), 1);
        EXPECT_EQ(Hex(Sha256::Of(message)), Hex(expected, size)) << n;
        Sha256 parts;
        // The steps run 1, 4, 13, 40, 50, 9 and so on. The piece of 50 starts at offset 58, so it
        // fills a block with 6 bytes and leaves 44 buffered. A step is at least 1, so the loop
        // ends, and substr trims the last piece.
        for (std::size_t at = 0, step = 1; at < n; at += step, step = step * 3 % 71 + 1)
            parts.Update(std::string_view(message).substr(at, step));
        EXPECT_EQ(Hex(parts.Finish()), Hex(expected, size)) << n << " in parts";
    }
}

TEST(HmacSha256, KnownMacsAndLibcryptoOnKeysOfEverySize) {
    EXPECT_EQ(Hex(HmacSha256(std::string(20, '\x0b'), "Hi There")),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    EXPECT_EQ(Hex(HmacSha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // A key longer than a block is hashed first.
    EXPECT_EQ(Hex(HmacSha256(std::string(131, '\xaa'),
                             "Test Using Larger Than Block-Size Key - Hash Key First")),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
    // 64 is the longest key used as it stands and 65 the shortest that is hashed first; 0 leaves a
    // block of zeros. The data length changes along with the key's.
    for (std::size_t keySize : {0u, 1u, 32u, 63u, 64u, 65u, 200u}) {
        const std::string key = Bytes(keySize, 3);
        const std::string data = Bytes(keySize + 5, 9);
        unsigned char expected[32];
        unsigned int size = 0;
        ASSERT_NE(
            HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
                 reinterpret_cast<const unsigned char*>(data.data()), data.size(), expected, &size),
            nullptr);
        EXPECT_EQ(Hex(HmacSha256(key, data)), Hex(expected, size)) << keySize;
    }
}

TEST(Pbkdf2HmacSha256, KnownVectors) {
    // One iteration never enters the XOR loop, two go through it once, and 4096 show that it holds
    // up over a long chain.
    EXPECT_EQ(Pbkdf2Hex("password", "salt", 1, 32),
              "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    EXPECT_EQ(Pbkdf2Hex("password", "salt", 2, 32),
              "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
    EXPECT_EQ(Pbkdf2Hex("password", "salt", 4096, 32),
              "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    // Two output blocks, from the scrypt paper's test vectors (its 80000-round one is left out
    // for the time it takes under the sanitizers).
    EXPECT_EQ(Pbkdf2Hex("passwd", "salt", 1, 64),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
}

// Output sizes that end inside a block, passwords past a block, empty parts: as libcrypto has it.
TEST(Pbkdf2HmacSha256, AgreesWithLibcrypto) {
    struct Case {
        std::size_t password, salt;
        int iterations;
        std::size_t out;
    };
    // Sizes 1 and 31 cut the first output block short, while 33 and 65 run one byte into another.
    // A 64-byte salt fills a block alone, so the block number starts the next. The 20000 rounds
    // exercise the reuse of one prepared key.
    const Case cases[] = {{0, 0, 1, 32},   {1, 16, 3, 1},    {8, 16, 10, 31},   {64, 55, 2, 33},
                          {65, 56, 5, 64}, {100, 64, 7, 65}, {12, 8, 20000, 32}};
    for (const Case& c : cases) {
        const std::string password = Bytes(c.password, 1);
        const std::string salt = Bytes(c.salt, 2);
        std::vector<unsigned char> expected(c.out);
        ASSERT_EQ(PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                                    reinterpret_cast<const unsigned char*>(salt.data()),
                                    static_cast<int>(salt.size()), c.iterations, EVP_sha256(),
                                    static_cast<int>(c.out), expected.data()),
                  1);
        // Should the derivation refuse, "failed" is compared here and the message names the case.
        EXPECT_EQ(Pbkdf2Hex(password, salt, c.iterations, c.out),
                  Hex(expected.data(), expected.size()))
            << c.password << "/" << c.salt << "/" << c.iterations << "/" << c.out;
    }
}

TEST(Pbkdf2HmacSha256, RefusesNoRoundsOrNoOutput) {
    // Marker values, so that a write by a refused call would show in the last check. The null salt
    // has size 0 and the refusal comes before it is used.
    unsigned char out[4] = {1, 2, 3, 4};
    EXPECT_FALSE(Pbkdf2HmacSha256("p", nullptr, 0, 0, out, sizeof out));
    EXPECT_FALSE(Pbkdf2HmacSha256("p", nullptr, 0, -5, out, sizeof out));
    EXPECT_FALSE(Pbkdf2HmacSha256("p", nullptr, 0, 1, out, 0));
    EXPECT_EQ(Hex(out, sizeof out), "01020304") << "nothing written";
}

TEST(ConstantTimeEqual, TellsEqualFromDifferentAnywhere) {
    const unsigned char a[5] = {1, 2, 3, 4, 5};
    for (std::size_t at = 0; at < sizeof a; ++at) {
        // A fresh copy each time, so that exactly one byte differs at each position, the first and
        // last included.
        unsigned char b[5] = {1, 2, 3, 4, 5};
        EXPECT_TRUE(ConstantTimeEqual(a, b, sizeof a));
        // Flips the top bit alone, so a comparison that dropped high bits would fail here.
        b[at] ^= 0x80;
        EXPECT_FALSE(ConstantTimeEqual(a, b, sizeof a)) << at;
        EXPECT_EQ(ConstantTimeEqual(a, b, sizeof a), CRYPTO_memcmp(a, b, sizeof a) == 0);
    }
    // With no bytes to compare, the answer is equal.
    EXPECT_TRUE(ConstantTimeEqual(a, a, 0));
}

}  // namespace
}  // namespace tessel
