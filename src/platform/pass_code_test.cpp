/*
 * Exercises hashing and matching through the public functions: the stored text hides the code,
 * near misses fail, a known vector is reproduced and malformed settings are refused. Most tests
 * use low iteration counts, which the stored form carries along, so matching repeats the same
 * small amount of work.
 */
#include "platform/pass_code.h"

#include <gtest/gtest.h>

#include <string>

namespace tessel {
namespace {

constexpr const char* kSalt = "00112233445566778899aabbccddeeff";

TEST(PassCode, TheStoredFormHoldsNoTraceOfTheCode) {
    const std::string stored = HashPassCode("Open-Sesame-123", kSalt, 1000);
    ASSERT_TRUE(IsValidPassCodeHash(stored)) << stored;
    // With position 0, rfind can match only at the start, so this is a prefix check.
    EXPECT_EQ(stored.rfind("pbkdf2-sha256$1000$", 0), 0u);
    EXPECT_EQ(stored.find("Open-Sesame-123"), std::string::npos);
    // Another salt gives another hash of the same code.
    EXPECT_NE(HashPassCode("Open-Sesame-123", "ffeeddccbbaa99887766554433221100", 1000), stored);
}

TEST(PassCode, OnlyTheExactCodeMatches) {
    const std::string stored = HashPassCode("Open-Sesame-123", kSalt, 1000);
    EXPECT_TRUE(PassCodeMatches("Open-Sesame-123", stored));
    // Near misses come first: letter case, one character short, one extra, a leading space. The
    // empty code and the scheme name follow.
    for (const char* wrong : {"open-sesame-123", "Open-Sesame-12", "Open-Sesame-1234",
                              " Open-Sesame-123", "", "pbkdf2-sha256"}) {
        EXPECT_FALSE(PassCodeMatches(wrong, stored)) << wrong;
    }
}

// A known vector of PBKDF2-HMAC-SHA256 (password "password", salt "salt", one round), so the
// game and the script that writes the setting agree on the function.
TEST(PassCode, MatchesTheStandardFunction) {
    // 73616c74 is the hexadecimal spelling of the bytes of "salt".
    EXPECT_EQ(HashPassCode("password", "73616c74", 1),
              "pbkdf2-sha256$1$73616c74$"
              "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
}

TEST(PassCode, MalformedStoredFormsNeverMatch) {
    const std::string good = HashPassCode("code", kSalt, 10);
    const std::string hash = good.substr(good.rfind('$') + 1);
    struct Case {
        std::string stored;
        const char* why;
    };
    // After the first two, each entry damages one part of a valid form, so a single check has to
    // catch it. Dropping two hex digits, for example, leaves a 31-byte hash instead of 32.
    const Case cases[] = {
        {"", "empty"},
        {"code", "the code in the clear"},
        {"sha1$10$" + std::string(kSalt) + "$" + hash, "another scheme"},
        {"pbkdf2-sha256$0$" + std::string(kSalt) + "$" + hash, "no rounds"},
        {"pbkdf2-sha256$x$" + std::string(kSalt) + "$" + hash, "rounds not a number"},
        {"pbkdf2-sha256$10$zz$" + hash, "salt not hexadecimal"},
        {"pbkdf2-sha256$10$" + std::string(kSalt) + "$" + hash.substr(2), "short hash"},
        {"pbkdf2-sha256$10$" + std::string(kSalt) + "$" + hash + "$", "extra field"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(IsValidPassCodeHash(c.stored)) << c.why;
        EXPECT_FALSE(PassCodeMatches("code", c.stored)) << c.why;
    }
    EXPECT_TRUE(PassCodeMatches("code", good));
    // Three digits cannot pair up into bytes, so hashing gives the empty result.
    EXPECT_EQ(HashPassCode("code", "abc", 10), "");
}

}  // namespace
}  // namespace tessel
