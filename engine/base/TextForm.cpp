/*
 * Converts numbers to and from text through streams set to the classic locale, so the decimal sign
 * is a point everywhere.
 */
#include "engine/base/TextForm.h"

#include <iomanip>
#include <locale>
#include <sstream>

namespace engine {

double parseDouble(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double value = 0.0;
    in >> value;
    // A value too large for a double also counts as failure and gives 0.
    return in.fail() ? 0.0 : value;
}

std::string formatNumber(double value) {
    for (int precision = 6; precision <= 17; ++precision) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out << std::setprecision(precision) << value;
        // 17 digits identify any finite double, so the search ends there; 0.1 already stops at 6.
        if (precision == 17 || parseDouble(out.str()) == value) return out.str();
    }
    return "0";
}

std::string formatFixed(double value, int decimals) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(decimals) << value;
    return out.str();
}

}  // namespace engine
