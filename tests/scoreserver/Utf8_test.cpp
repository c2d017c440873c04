// Well-formed UTF-8, and the repair of texts that are not.
#include "scoreserver/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each row is checked three ways: the verdict on the raw text, the exact repaired bytes, and that
// the repaired text itself passes as valid. Valid rows must come back unchanged.
TEST(Utf8, TellsWellFormedTextAndRepairsTheRest) {
    struct Case {
        const char* what;
        // A std::string, not a char pointer, so that a text can hold a NUL; such rows pass the
        // length explicitly.
        std::string text;
        bool valid;
        std::string repaired;
    };
    const std::string bad = "\xEF\xBF\xBD";
    // The bad rows expect one U+FFFD for each offending byte, not one per broken sequence: E2 82
    // followed by "z" becomes two replacements and then the "z", which is kept.
    const Case cases[] = {
        {"empty", "", true, ""},
        {"ASCII with a NUL", std::string("a\0b", 3), true, std::string("a\0b", 3)},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAE", true,
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAE"},
        {"the last scalar", "\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},
        {"bytes that start nothing", "\xFF\xFE", false, bad + bad},
        {"a stray continuation", "a\x80z", false, "a" + bad + "z"},
        {"an overlong slash", "\xC0\xAF", false, bad + bad},
        {"an overlong three bytes", "\xE0\x80\xAF", false, bad + bad + bad},
        {"a surrogate", "\xED\xA0\x80", false, bad + bad + bad},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, bad + bad + bad + bad},
        {"cut short at the end", "ab\xE2\x82", false, "ab" + bad + bad},
        {"cut short by ASCII", "\xE2\x82z", false, bad + bad + "z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scoreserver::isValidUtf8(c.text), c.valid) << c.what;
        EXPECT_EQ(scoreserver::repairUtf8(c.text), c.repaired) << c.what;
        EXPECT_TRUE(scoreserver::isValidUtf8(scoreserver::repairUtf8(c.text))) << c.what;
    }
}

}  // namespace
