/*
 * Checks the two decoding steps behind tile layer data: turning comma-separated text into gids,
 * and unpacking a zlib or gzip stream into a buffer of fixed size. Both parsers report refusal
 * through their bool result, so the tables pair each input with the expected verdict, and output
 * is compared only when the input is accepted. The text tables mix short inputs with long runs,
 * because a fault in the middle of a run must be caught as surely as one at its start. The stream
 * cases pack their own input with zlib, then shorten or corrupt it before unpacking.
 */
#include "engine/tmx/TmxDecode.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

struct CsvCase {
    const char* text;
    std::optional<std::vector<uint32_t>> gids;  // none: the text is refused
};

class CsvGids : public ::testing::TestWithParam<CsvCase> {};

// An accepted text may still give an empty list, as "" does, so the expectation is an optional
// rather than a vector whose emptiness would mean refusal. What a refused text leaves in the
// output vector is not checked.
TEST_P(CsvGids, ReadsNumbersBetweenCommasAndBlanksOrRefusesTheText) {
    const CsvCase& c = GetParam();
    std::vector<uint32_t> gids;
    const bool read = parseCsvGids(c.text, gids);
    ASSERT_EQ(read, c.gids.has_value()) << c.text;
    if (read) {
        EXPECT_EQ(gids, *c.gids) << c.text;
    }
}

// 4294967295 is the largest uint32_t and 4294967296 the first value refused, while leading zeros
// don't count towards overflow. The bad characters sit close to good ones: '/' and ':' are the
// codes just before '0' and just after '9', and \xb0 and \xb8 are '0' and '8' with the top bit
// set. Taken as a digit, ':' would be worth 10 and "1:" would read as 20.
INSTANTIATE_TEST_SUITE_P(
    Texts, CsvGids,
    ::testing::Values(
        CsvCase{"1,2,3", std::vector<uint32_t>{1, 2, 3}},
        CsvCase{"\n  0,12,\n3 ,\t4\r\n", std::vector<uint32_t>{0, 12, 3, 4}},
        CsvCase{"", std::vector<uint32_t>{}}, CsvCase{" \n ", std::vector<uint32_t>{}},
        CsvCase{"7", std::vector<uint32_t>{7}},
        CsvCase{"4294967295,00000000000000000012", std::vector<uint32_t>{4294967295u, 12}},
        CsvCase{"4294967296", std::nullopt}, CsvCase{"1,", std::nullopt},
        CsvCase{"1, \n", std::nullopt}, CsvCase{"1,,2", std::nullopt}, CsvCase{"1,x", std::nullopt},
        CsvCase{"-1", std::nullopt}, CsvCase{",1", std::nullopt},
        // Runs of one-digit numbers, read several at a time, and what breaks such a run.
        CsvCase{"1,2,3,4,5,6,7,8,9,0", std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
        CsvCase{"1,2,3,4,56,7,8,9,0,1", std::vector<uint32_t>{1, 2, 3, 4, 56, 7, 8, 9, 0, 1}},
        CsvCase{"0,0,0,0,\n0,0,0,0,0", std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0}},
        CsvCase{"1,2,3,4,", std::nullopt}, CsvCase{"1,2,3,4,,5", std::nullopt},
        CsvCase{"1,2,:,4,5,6", std::nullopt}, CsvCase{"1,/,3,4,5,6", std::nullopt},
        CsvCase{"1,2,3,\xb0,5,6", std::nullopt}, CsvCase{"1,2,3,4;5,6,7", std::nullopt},
        // Runs long enough to be read eight at a time.
        CsvCase{"1,2,3,4,5,6,7,8,9,0,1,2,3,4,5,6,7",
                std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7}},
        CsvCase{"0,0,0,0,0,0,0,10,0,0,0,0,0,0,0,0,0,0",
                std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        CsvCase{"1,2,3,4,5,6,7,8,\n9,0,1,2,3,4,5,6,7",
                std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7}},
        CsvCase{"1,2,3,4,5,6,7,8,,9,0,1,2,3,4,5,6", std::nullopt},
        CsvCase{"1,2,3,4,5,6,7,\xb8,9,0,1,2,3,4,5,6", std::nullopt},
        CsvCase{"1,2,3,4,5,6,7;8,9,0,1,2,3,4,5,6", std::nullopt},
        CsvCase{"1,2,3,4,5,6,7.8,9,0,1,2,3,4,5,6", std::nullopt},
        CsvCase{"1,2,3,:,5,6,7,8,9,0,1,2,3,4,5,6", std::nullopt},
        // Runs long enough to be read sixteen at a time, broken in their second half.
        CsvCase{"1,2,3,4,5,6,7,8,9,0,1,2,3,4,5,6,7,8,9,0,1,2",
                std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1,
                                      2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2}},
        CsvCase{"1,2,3,4,5,6,7,8,9,0,1,2,33,4,5,6,7,8,9,0,1,2",
                std::vector<uint32_t>{1, 2,  3, 4, 5, 6, 7, 8, 9, 0, 1,
                                      2, 33, 4, 5, 6, 7, 8, 9, 0, 1, 2}},
        CsvCase{"1,2,3,4,5,6,7,8,9,0,1,2,:,4,5,6,7,8,9,0,1,2", std::nullopt},
        CsvCase{"1,2,3,4,5,6,7,8,9,0,1,2,3,4.5,6,7,8,9,0,1,2", std::nullopt},
        CsvCase{"1,2,3,4,5,6,7,8,9,0,1,2,3,4,5,6,7,8,9,0,1,2,", std::nullopt},
        // Runs of two-digit numbers, and what breaks them.
        CsvCase{"10,11,12,99,5,06,123,40", std::vector<uint32_t>{10, 11, 12, 99, 5, 6, 123, 40}},
        CsvCase{"10,11,1:,12", std::nullopt}, CsvCase{"10,11,,12", std::nullopt},
        CsvCase{"10,11,12,", std::nullopt},
        CsvCase{"10,11, 12,13", std::vector<uint32_t>{10, 11, 12, 13}},
        CsvCase{"1,2,3,4,5,6,7,8,9,0,1,2,3,4,5,6,", std::nullopt}));

// The third argument receives an upper bound, not necessarily the exact maximum: with 9 as the
// largest single digit, anything from 9 to 15 passes. The rows holding a longer number, and the
// all-zero row, leave just one value. 2147483669 is 2^31 + 21, so the top bit has to be masked off
// to land on 21.
TEST(CsvGidsHighest, BoundsTheLargestGidWithItsFlipBitsMasked) {
    struct Case {
        const char* text;
        uint32_t atLeast, below;
    } cases[] = {
        {"0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", 0, 1},
        {"1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,9,1,1", 9, 16},
        {"1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,20", 20, 21},
        {"10,47,12,3,11", 47, 48},
        {"2147483669,1", 21, 22},  // gid 21, flipped
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> gids;
        // Starts outside every accepted range, so a call that never writes the bound fails.
        uint32_t highest = 12345;
        ASSERT_TRUE(parseCsvGids(c.text, gids, highest)) << c.text;
        EXPECT_GE(highest, c.atLeast) << c.text;
        EXPECT_LT(highest, c.below) << c.text;
    }
}

struct InflateCase {
    const char* label;
    int windowBits;                             // 15: zlib, 31: gzip
    size_t cut;                                 // bytes taken off the stream's end
    enum Flip { NONE, HEADER, CHECKSUM } flip;  // a byte whose bits are flipped
    // Signed, since a negative value makes the buffer smaller than the content.
    long room;                                  // bytes of output room over the content
    bool unpacked;
};

class InflateIntoCase : public ::testing::TestWithParam<InflateCase> {};

// Compresses the bytes in one call; windowBits picks the wrapper, as in InflateCase.
std::vector<uint8_t> packedStream(const std::vector<uint8_t>& raw, int windowBits) {
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream, as the bound depends on its settings. With that
    // much room a single Z_FINISH call completes the stream, and total_out then trims the vector
    // to the bytes written.
    std::vector<uint8_t> out(deflateBound(&stream, raw.size()));
    stream.next_in = const_cast<Bytef*>(raw.data());
    stream.avail_in = uInt(raw.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST_P(InflateIntoCase, UnpacksWholeStreamsThatFitAndRefusesTheRest) {
    const InflateCase& c = GetParam();
    std::vector<uint8_t> raw(6000);
    // Every index divisible by 5 gives 3, the others i % 11, so all values lie in 0..10.
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t(i * 7 % 5 == 0 ? 3 : i % 11);
    std::vector<uint8_t> packed = packedStream(raw, c.windowBits);
    // Cutting 6 bytes from zlib removes its 4-byte checksum and the last 2 bytes of compressed
    // data. Cutting 3 from gzip reaches only into the closing length field, so the stream must be
    // refused even though its compressed data is whole.
    packed.resize(packed.size() - c.cut);
    if (c.flip == InflateCase::HEADER) packed.front() ^= 0xFF;
    // In zlib this byte belongs to the Adler-32 checksum; in gzip it is the high byte of the
    // stored length, which follows the CRC.
    if (c.flip == InflateCase::CHECKSUM) packed.back() ^= 0xFF;
    // The sum is done in long so that a room of -1 gives 5999 bytes. The filler 0xEE never occurs
    // in the content, so a byte left unwritten can't pass as a match.
    std::vector<uint8_t> out(size_t(long(raw.size()) + c.room), 0xEE);
    size_t produced = 0;
    ASSERT_EQ(inflateInto(packed, out.data(), out.size(), produced), c.unpacked) << c.label;
    if (c.unpacked) {
        // With 4 spare bytes this tells the content's size from the buffer's.
        ASSERT_EQ(produced, raw.size());
        EXPECT_TRUE(std::equal(raw.begin(), raw.end(), out.begin())) << c.label;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, InflateIntoCase,
    ::testing::Values(InflateCase{"zlibExact", 15, 0, InflateCase::NONE, 0, true},
                      InflateCase{"zlibWithRoom", 15, 0, InflateCase::NONE, 4, true},
                      InflateCase{"gzip", 31, 0, InflateCase::NONE, 4, true},
                      InflateCase{"zlibTooLarge", 15, 0, InflateCase::NONE, -1, false},
                      InflateCase{"gzipTooLarge", 31, 0, InflateCase::NONE, -4, false},
                      InflateCase{"zlibTruncated", 15, 6, InflateCase::NONE, 4, false},
                      InflateCase{"gzipTruncated", 31, 3, InflateCase::NONE, 4, false},
                      InflateCase{"zlibBadHeader", 15, 0, InflateCase::HEADER, 4, false},
                      InflateCase{"zlibBadChecksum", 15, 0, InflateCase::CHECKSUM, 4, false},
                      InflateCase{"gzipBadChecksum", 31, 0, InflateCase::CHECKSUM, 4, false}),
    [](const ::testing::TestParamInfo<InflateCase>& info) {
        // Test names must be unique and alphanumeric, which limits what a label may contain.
        return std::string(info.param.label);
    });

}  // namespace
}  // namespace engine
