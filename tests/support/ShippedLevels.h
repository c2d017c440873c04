#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

// The levels the game ships (the two maps of fifteen), for tests that go over each of them.
constexpr int kShippedLevelCount = 30;

std::vector<int> shippedLevels();
// The name of a level's case in a parameterised test ("lv_5").
std::string shippedLevelName(const ::testing::TestParamInfo<int>& info);
