/*
 * Covers what JniHelper does without a JVM: converting between UTF-8 and UTF-16, and answering
 * calls when there is no Java to reach. Well-formed texts are converted both ways; malformed ones
 * only one way, because the replacement character U+FFFD does not keep what it replaced.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/jni/JniHelper.h"
#include "engine/jni/Jvm.h"

using engine::JniHelper;

TEST(JniStrings, Utf8AndUtf16ConvertBothWays) {
    // The rows cover UTF-8 sequences of one to four bytes. The last one passes its length of 3
    // explicitly, since a string built from a plain literal would end at the embedded null.
    struct Case {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xC3\xA9", u"\u00e9"},
        {"\xE2\x82\xAC", u"\u20ac"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},  // a surrogate pair in UTF-16
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JniHelper::utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(JniHelper::utf16ToUtf8(c.utf16), c.utf8);
    }
}

TEST(JniStrings, MalformedInputBecomesReplacementCharacters) {
    // One replacement stands for each bad byte, not for each bad sequence: C0 AF gives two and ED
    // A0 80 gives three. The valid x after them survives.
    const std::u16string bad = u"\ufffd";
    EXPECT_EQ(JniHelper::utf8ToUtf16("\xC3"), bad);            // cut short
    EXPECT_EQ(JniHelper::utf8ToUtf16("\xC0\xAF"), bad + bad);  // overlong
    EXPECT_EQ(JniHelper::utf8ToUtf16("\xED\xA0\x80x"),
              bad + bad + bad + u"x");  // an encoded surrogate
    EXPECT_EQ(JniHelper::utf8ToUtf16("\xF4\x90\x80\x80"), bad + bad + bad + bad);  // above U+10FFFF
    EXPECT_EQ(JniHelper::utf16ToUtf8(std::u16string(1, u'\xD83D') + u"x"),
              "\xEF\xBF\xBDx");  // lone high half
    EXPECT_EQ(JniHelper::utf16ToUtf8(std::u16string(1, u'\xDE00')),
              "\xEF\xBF\xBD");  // lone low half
}

TEST(JniWithoutJvm, EveryLookupIsMissing) {
    // The answers below mean something only while no JVM runs in this process, so the test stops
    // here otherwise.
    ASSERT_FALSE(engine::Jvm::isRunning());
    engine::JniMethodInfo info;
    EXPECT_FALSE(
        JniHelper::getStaticMethodInfo(info, "com/korvane/lib/KrUtils", "isLoggedIn", "()Z"));
    EXPECT_EQ(info.env, nullptr);
    EXPECT_FALSE(
        JniHelper::callStaticBooleanMethod("com/korvane/lib/KrUtils", "isLoggedIn", "()Z"));
    EXPECT_EQ(JniHelper::callStaticStringMethod("com/korvane/lib/KrUtils", "getDeviceId",
                                                "()Ljava/lang/String;"),
              "");
    // The made-up class and method do not matter, as nothing can be looked up. The 0 looks the
    // same as a real 0 from Java.
    EXPECT_EQ(JniHelper::callStaticIntMethod("a/B", "c", "()I"), 0);
    EXPECT_FALSE(JniHelper::callStaticVoidMethod("com/korvane/lib/KrNotification",
                                                 "showNotification", "(Ljava/lang/String;II)V", "t",
                                                 1, 2));
    EXPECT_EQ(engine::Jvm::env(), nullptr);
}
