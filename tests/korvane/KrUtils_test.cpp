/*
 * Checks that KrUtils packs text with zlib and then Base64, and that unpacking reverses both
 * steps. Known vectors fix the exact output, random bytes test size, and damaged input must give
 * empty text instead of an error.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "KrUtils.h"

struct PackCase {
    std::string text;
    std::string packed;
};

class PackingVector : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackingVector, PacksToTheKnownTextAndBack) {
    EXPECT_EQ(KrUtils::compress(GetParam().text), GetParam().packed);
    EXPECT_EQ(KrUtils::deCompress(GetParam().packed), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Vectors, PackingVector,
                         ::testing::Values(PackCase{"", "eNoDAAAAAAE="},
                                           PackCase{"abc", "eNpLTEoGAAJNASc="}));

// The fixed seed makes the bytes the same on every run. 102400 bytes become about 136500 Base64
// characters, above the 131072 checked below.
TEST(Packing, RandomBytesAcrossManyWindowsSurviveARoundTrip) {
    std::mt19937 random(7);
    std::string bytes(100 * 1024, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    std::string packed = KrUtils::compress(bytes);
    // Random bytes do not shrink: the stream spans several 32768-byte windows and the Base64
    // text is far longer than any fixed staging buffer.
    EXPECT_GT(packed.size(), 4u * 32768u);
    EXPECT_EQ(KrUtils::deCompress(packed), bytes);
    std::string stream = KrUtils::base64_decompress_string(packed);
    ASSERT_GE(stream.size(), 2u);
    // 0x78 0xDA is the zlib header written at the highest compression level.
    EXPECT_EQ(static_cast<unsigned char>(stream[0]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(stream[1]), 0xDA);
}

TEST(Packing, GarbageUnpacksToEmptyText) {
    // Covers text that is not Base64, Base64 that holds no zlib stream, and the packed "abc"
    // without its last four characters, so its stream ends early.
    for (const std::string& garbage :
         {std::string(""), std::string("!!!!"), std::string("YWJj"), std::string("eNpLTEoGAAJN"),
          KrUtils::base64_compress_string("not a zlib stream at all")}) {
        EXPECT_EQ(KrUtils::deCompress(garbage), "") << garbage;
    }
    EXPECT_EQ(KrUtils::zLib_decompress_string("\x78\xDA garbage"), "");
}

TEST(Base64, DecoderStopsAtPaddingOrForeignCharacters) {
    struct Case {
        const char* text;
        const char* bytes;
    };
    // "YW" decodes without padding, but a lone "Y" carries six bits, too few for a byte.
    for (const Case& c : {Case{"YWJj", "abc"}, Case{"YWI=", "ab"}, Case{"YW", "a"},
                          Case{"YWJj!YWJj", "abc"}, Case{"Y", ""}, Case{"", ""}}) {
        EXPECT_EQ(base64_decode(c.text), c.bytes) << c.text;
    }
    const unsigned char two[] = {'a', 'b'};
    EXPECT_EQ(base64_encode(two, 2), "YWI=");
    EXPECT_EQ(base64_encode(two, 1), "YQ==");
}
