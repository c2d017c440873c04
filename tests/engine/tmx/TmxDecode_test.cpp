/*
 * Runs the CSV gid parser over a table of texts, each paired with the gids it must give or with
 * none where it must refuse.
 */
#include "engine/tmx/TmxDecode.h"

#include <gtest/gtest.h>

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

TEST_P(CsvGids, ReadsNumbersBetweenCommasAndBlanksOrRefusesTheText) {
    const CsvCase& c = GetParam();
    std::vector<uint32_t> gids;
    const bool read = parseCsvGids(c.text, gids);
    ASSERT_EQ(read, c.gids.has_value()) << c.text;
    // After a refusal the output vector is not compared, so what it then holds is left open.
    if (read) {
        EXPECT_EQ(gids, *c.gids) << c.text;
    }
}

// 4294967295 is the largest 32-bit value and is read, while one more is refused. Leading zeros add
// digits but no value, so the long run before 12 still reads as 12.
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
        CsvCase{"-1", std::nullopt}, CsvCase{",1", std::nullopt}));

}  // namespace
}  // namespace engine
