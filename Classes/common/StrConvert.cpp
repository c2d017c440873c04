/*
 * Turns texts into values and back. Points are the base of the compound readers: a size is read as
 * a point, and a rectangle as a point and a size around a comma, so all of them accept the same
 * placement prefixes. A prefix asks the director for the design size at each call, so the value of
 * such a text depends on the view at that moment. Blend modes use one table in both directions.
 */
#include "common/StrConvert.h"

#include <locale.h>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <vector>

#include "common/Helpers.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/TextForm.h"
#include "engine/platform/GLView.h"

using engine::Size;
using engine::Vec2;

namespace {

constexpr unsigned kGlZero = 0;
constexpr unsigned kGlOne = 1;
constexpr unsigned kGlSrcAlpha = 0x0302;
constexpr unsigned kGlOneMinusSrcAlpha = 0x0303;

struct BlendName {
    const char* name;
    engine::BlendFunc blend;
};
// Searched by name when reading and by value when writing, so each name and each pair must stay
// unique to survive a round trip.
const BlendName kBlendNames[] = {
    {"additive", {kGlSrcAlpha, kGlOne}},
    {"disable", {kGlOne, kGlZero}},
    {"alphapremultiplied", {kGlOne, kGlOneMinusSrcAlpha}},
    {"alphanonpremultiplied", {kGlSrcAlpha, kGlOneMinusSrcAlpha}},
};

Size designSize() {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    // Without a view the size is zero: right:10x5 then gives (10, 5), and frame: gives (0, 0).
    return view ? view->getDesignResolutionSize() : Size::ZERO;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The two hexadecimal digits at `offset` as one channel; what is not hexadecimal reads as 0.
uint8_t hexPair(const std::string& text, size_t offset) {
    return static_cast<uint8_t>(std::strtoul(text.substr(offset, 2).c_str(), nullptr, 16));
}

}  // namespace

std::string boolToStr(bool value) {
    return value ? "yes" : "no";
}

std::string intToStr(int value) {
    return std::to_string(value);
}

std::string floatToStr(float value) {
    return engine::formatFixed(value, 2);
}

std::string floatToStr2(float value) {
    return engine::formatFixed(value, 6);
}

bool strToBool(const std::string& text) {
    return text == "yes" || text == "Yes" || text == "true" || text == "True";
}

int strToInt(const std::string& text) {
    // The C library's reading of the leading digits, but an overflowing number saturates
    // instead of being undefined.
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    // A number too large even for long long is already clamped by strtoll, so longer runs of
    // digits end at INT_MAX just as 99999999999 does.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

float strToFloat(const std::string& text) {
    if (text.empty()) return 0;
    // strtod, but always in the C locale: a device set to a decimal comma reads the same files.
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    // Reading stops at the first character that does not fit: 3.5abc gives 3.5 and abc gives 0.
    return static_cast<float>(strtod_l(text.c_str(), nullptr, cLocale));
}

Vec2 strToPoint(const std::string& text) {
    struct Prefix {
        const char* text;
        Vec2 (*place)(Vec2 p, Size d);
    };
    // The colon is part of each prefix, so right: cannot match a text that starts with righttop:
    // and the order of the entries does not matter.
    static const Prefix prefixes[] = {
        {"frame:", [](Vec2 p, Size d) { return Vec2(p.x * d.width, p.y * d.height); }},
        {"right:", [](Vec2 p, Size d) { return Vec2(d.width + p.x, p.y); }},
        {"top:", [](Vec2 p, Size d) { return Vec2(p.x, d.height + p.y); }},
        {"righttop:", [](Vec2 p, Size d) { return Vec2(d.width + p.x, d.height + p.y); }},
        {"halfbottom:", [](Vec2 p, Size d) { return Vec2(d.width / 2 + p.x, p.y); }},
        {"halftop:", [](Vec2 p, Size d) { return Vec2(d.width / 2 + p.x, d.height + p.y); }},
        {"lefthalf:", [](Vec2 p, Size d) { return Vec2(p.x, d.height / 2 + p.y); }},
        {"righthalf:", [](Vec2 p, Size d) { return Vec2(d.width + p.x, d.height / 2 + p.y); }},
    };
    for (const Prefix& prefix : prefixes) {
        if (startsWith(text, prefix.text)) {
            // The rest is read first, so the innermost prefix applies first. With a 1280 by 720
            // design, right:top:-10x-20 starts as (-10, -20), top: makes it (-10, 700) and right:
            // makes it (1270, 700).
            Vec2 inner = strToPoint(text.substr(std::char_traits<char>::length(prefix.text)));
            return prefix.place(inner, designSize());
        }
    }
    size_t cut = text.find('x');
    // A text with no x counts as (0, 0), which a prefix still places: righthalf: alone is the
    // middle of the right edge.
    if (cut == std::string::npos) return Vec2::ZERO;
    return Vec2(strToFloat(text.substr(0, cut)), strToFloat(text.substr(cut + 1)));
}

std::string pointToStr(const Vec2& point) {
    return floatToStr(point.x) + "x" + floatToStr(point.y);
}

Size strToSize(const std::string& text) {
    Vec2 p = strToPoint(text);
    return Size(p.x, p.y);
}

std::string sizeToStr(const Size& size) {
    return pointToStr(Vec2(size.width, size.height));
}

engine::Rect strToRect(const std::string& text) {
    std::vector<std::string> pieces;
    split(pieces, text, ',');
    // Missing pieces become empty texts, which read as zero, and pieces after the second are
    // ignored.
    pieces.resize(std::max<size_t>(pieces.size(), 2));
    return engine::Rect(strToPoint(pieces[0]), strToSize(pieces[1]));
}

std::string rectToStr(const engine::Rect& rect) {
    return pointToStr(rect.origin) + "," + sizeToStr(rect.size);
}

engine::Color3B strToColor3B(const std::string& text) {
    // The exact length also keeps the offsets given to hexPair inside the text.
    if (text.size() != 6) {
        if (!text.empty())
            engine::logWarning("a colour needs six hexadecimal digits: [%s]", text.c_str());
        return engine::Color3B(255, 255, 255);
    }
    return engine::Color3B(hexPair(text, 0), hexPair(text, 2), hexPair(text, 4));
}

engine::Color4B strToColor4B(const std::string& text) {
    if (text.size() != 8) {
        if (!text.empty())
            engine::logWarning("a colour needs eight hexadecimal digits: [%s]", text.c_str());
        return engine::Color4B(255, 255, 255, 255);
    }
    // For example, ff800040 gives red 255, green 128, blue 0 and alpha 64.
    return engine::Color4B(hexPair(text, 0), hexPair(text, 2), hexPair(text, 4), hexPair(text, 6));
}

engine::BlendFunc strToBlendFunc(const std::string& text) {
    for (const BlendName& entry : kBlendNames) {
        if (text == entry.name) return entry.blend;
    }
    engine::logWarning("Warning: strToBlendFunc not know blending by string [%s]", text.c_str());
    // The same factors as disable: the source replaces what is beneath it.
    return engine::BlendFunc{kGlOne, kGlZero};
}

std::string blendFuncToStr(const engine::BlendFunc& blend) {
    for (const BlendName& entry : kBlendNames) {
        if (blend == entry.blend) return entry.name;
    }
    return "";
}
