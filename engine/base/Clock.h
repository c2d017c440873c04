#pragma once
#include <cstdint>
#include <memory>

namespace engine {

// Broken-down local time (month 1-12, day of week 0 = Sunday, day of year 0-365).
struct LocalTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int weekDay = 4, yearDay = 0;
};

// The wall clock and the local time zone. The product uses the system clock; tests install a
// manual clock, which only moves when told to or when the director steps a frame.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t nowMillis() const = 0;       // milliseconds since the Unix epoch, UTC
    virtual int utcOffsetSeconds() const = 0;    // local time minus UTC
    virtual void advance(double /*seconds*/) {}  // frame time; the system clock ignores it

    int64_t nowSeconds() const { return nowMillis() / 1000; }
    LocalTime localTime() const;  // now, in the local zone
    LocalTime localTimeAt(int64_t epochSeconds) const;
};

class SystemClock : public Clock {
public:
    int64_t nowMillis() const override;
    int utcOffsetSeconds() const override;
};

class ManualClock : public Clock {
public:
    explicit ManualClock(int64_t epochMillis = 1798329600000LL /* 2026-12-27 00:00 UTC */,
                         int utcOffsetSeconds = 0)
        : _millis(epochMillis), _offset(utcOffsetSeconds) {}
    int64_t nowMillis() const override { return _millis; }
    int utcOffsetSeconds() const override { return _offset; }
    void advance(double seconds) override {
        _millis += static_cast<int64_t>(seconds * 1000.0 + 0.5);
    }

    void setMillis(int64_t epochMillis) { _millis = epochMillis; }
    void setUtcOffset(int seconds) { _offset = seconds; }
    // Sets the clock so that the local time reads the given moment.
    void setLocalTime(int year, int month, int day, int hour, int minute, int second);

private:
    int64_t _millis;
    int _offset;
};

Clock& clock();
// Installs a clock (null restores the system clock); returns the one installed.
Clock& setClock(std::unique_ptr<Clock> clock);

// Days since 1970-01-01 of a civil date, and back.
int64_t daysFromCivil(int year, int month, int day);

}  // namespace engine
