#pragma once
#include <string>

namespace engine {

// Number <-> text in the C locale, whatever the process locale says.
double parseDouble(const std::string& text);  // 0 when the text does not start with a number
std::string formatNumber(double value);       // shortest form that reads back the same
std::string formatFixed(double value, int decimals);

}  // namespace engine
