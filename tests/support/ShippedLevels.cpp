/*
 * Gives parameterised tests the level numbers 1 to kShippedLevelCount and a readable name for each
 * case.
 */
#include "support/ShippedLevels.h"

std::vector<int> shippedLevels() {
    std::vector<int> levels;
    for (int n = 1; n <= kShippedLevelCount; ++n) levels.push_back(n);
    return levels;
}

std::string shippedLevelName(const ::testing::TestParamInfo<int>& info) {
    return "lv_" + std::to_string(info.param);
}
