#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A series of frame times in seconds kept in fixed memory however long the window stays open:
// a histogram of 10-microsecond bins up to 100 ms, the exact longest sample and exact counts of
// all samples and of those over the budget.
class FrameTimes {
public:
    static constexpr double kBinsPerSecond = 1e5;  // bins of 10 microseconds
    static constexpr size_t kBins = 10001;         // 0 to 100 ms, both ends included

    // `budget` in seconds: a sample counts as over it when strictly longer.
    explicit FrameTimes(double budget);

    void add(double seconds);

    size_t count() const { return _count; }
    size_t overBudget() const { return _overBudget; }
    double longest() const { return _longest; }
    // The sample at rank round((count - 1) * p) in ascending order, as the value of its bin; the
    // longest itself for the last rank or a rank beyond the bins; 0 while empty.
    double percentile(double p) const;
    // The bytes the series holds, the same however many samples it took.
    size_t storageBytes() const { return _bins.capacity() * sizeof(uint64_t); }

private:
    double _budget;
    std::vector<uint64_t> _bins;
    size_t _count = 0, _overBudget = 0;
    double _longest = 0;
};
