#include "FrameTimes.h"

#include <algorithm>
#include <cmath>

FrameTimes::FrameTimes(double budget) : _budget(budget), _bins(kBins, 0) {}

void FrameTimes::add(double seconds) {
    if (_count == 0 || seconds > _longest) _longest = seconds;
    ++_count;
    if (seconds > _budget) ++_overBudget;
    // A sample beyond the last bin is only counted: a percentile that lands there is the longest.
    double scaled = std::max(seconds, 0.0) * kBinsPerSecond;
    if (scaled < double(kBins) - 0.5) ++_bins[size_t(std::lround(scaled))];
}

double FrameTimes::percentile(double p) const {
    if (_count == 0) return 0;
    auto rank = uint64_t(double(_count - 1) * p + 0.5);
    if (rank >= _count - 1) return _longest;
    uint64_t below = 0;
    for (size_t bin = 0; bin < kBins; ++bin) {
        below += _bins[bin];
        if (rank < below) return double(bin) / kBinsPerSecond;
    }
    return _longest;  // the rank lies among the samples beyond the last bin
}
