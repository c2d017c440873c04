#pragma once

// The in-house logger: printf-style lines at five levels, forwarded to the app's Java part as
// "myLog" {"logType", "logMessage"} only while the library's log switch is on (it is off in the
// shipped settings, so nothing is forwarded). A line longer than 16384 bytes is cut there.
// Outside text always travels as a "%s" argument, never as the format.
class Krlog {
public:
    static constexpr int MAX_MESSAGE_BYTES = 16384;

    static void d(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void e(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void v(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void i(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void w(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // Tells the Java part whether to log ("setUp" {"isEnabled"}); the gate here stays the
    // settings' switch.
    static void setEnabled(bool enabled);
};
