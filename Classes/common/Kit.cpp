/*
 * Gathers the game's general tools: rectangle and polygon geometry, angle wrapping, text
 * replacement, stored settings, time formatting and short pop-up messages. The class functions
 * keep no state here; what lasts lives in the engine's shared objects, such as UserDefault, the
 * sprite-frame cache and the running scene. Both kinds of pop-up go through showAlert, which
 * builds the layout, lets a callback fill in the text, and schedules the removal. JSON input is
 * read leniently, so malformed text gives a fallback result and no error.
 */
#include "common/Kit.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

#include "common/Helpers.h"
#include "common/JsonUtils.h"
#include "common/VisibleRect.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/base/Clock.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"

using engine::Rect;
using engine::Vec2;

namespace {

// Shifts by whole periods until the angle lies in [0, period], both ends included. With a period
// of 360, -90 becomes 270 and 450 becomes 90, while 360 stays 360.
float wrapAngle(float angle, float period) {
    while (angle < 0) angle += period;
    while (angle > period) angle -= period;
    return angle;
}

constexpr int kAlertZOrder = 1001;
constexpr float kAlertSeconds = 4.0f / 3.0f;
// Subtracted from the screen centre, so the positive y moves the message down.
const Vec2 kAlertBelowCentre(0, 220);

// Builds a one-call message from its layout on top of the running scene, unless one of its
// kind is already shown. `fill` writes the message into the layout.
void showAlert(const char* layoutFile, const char* name, const Vec2& position,
               const std::function<void(engine::Node* box)>& fill) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // The child's name marks a message as showing. A second one of the same kind that comes before
    // the first is removed is dropped, not queued.
    if (!scene || scene->getChildByName(name)) return;
    engine::Node* node = engine::LayoutReader::createNode(layoutFile);
    engine::Timeline* timeline = engine::LayoutReader::createTimeline(layoutFile);
    if (!node || !timeline) {
        engine::logError("the message layout %s is missing", layoutFile);
        return;
    }
    node->runAction(timeline);
    // The layout may lack this child, so each callback checks `box` before using it.
    fill(node->getChildByName("node"));
    node->setPosition(position);
    timeline->play("in", false);
    // The message removes itself after the delay, which also frees its name for the next one.
    node->runAction(engine::Sequence::create(engine::DelayTime::create(kAlertSeconds),
                                             engine::RemoveSelf::create(true)));
    scene->addChild(node, kAlertZOrder, name);
}

// Patterns with two fields simply leave `c` unused, as printf ignores surplus arguments. Three
// ints with their separators fit easily in the buffer.
std::string format(const char* pattern, int a, int b, int c = 0) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

}  // namespace

Rect Kit::rectInset(const Rect& rect, float dx, float dy) {
    // The origin moves in by dx and the width loses it on both sides: a width of 100 with dx 10
    // leaves 80. Negative values enlarge the rectangle.
    return Rect(rect.origin.x + dx, rect.origin.y + dy, rect.size.width - 2 * dx,
                rect.size.height - 2 * dy);
}

Rect Kit::rectIntersection(const Rect& a, const Rect& b) {
    float x = std::max(a.getMinX(), b.getMinX());
    float y = std::max(a.getMinY(), b.getMinY());
    float right = std::min(a.getMaxX(), b.getMaxX());
    float top = std::min(a.getMaxY(), b.getMaxY());
    // Rectangles that do not overlap give a negative width or height: spans 0 to 10 and 15 to 20
    // yield 10 - 15 = -5. A caller must check the sign.
    return Rect(x, y, right - x, top - y);
}

float Kit::getRatio() {
    engine::Size size = engine::Director::getInstance()->getVisibleSize();
    double longSide = std::max(size.width, size.height);
    double shortSide = std::min(size.width, size.height);
    // Long side over short side makes the result independent of orientation; a size of zero gives
    // 0.
    double r = shortSide > 0 ? longSide / shortSide : 0;
    // Snaps to a known ratio: 1920 by 1080 is 1.778 and returns 1.777. Neighbouring ranges share
    // the bounds 1.43 and 1.53, so the order of the tests decides there, and both give 1.5. Ratios
    // outside the ranges, such as 2.22, are returned as they are.
    if (r >= 1.71 && r <= 1.85) return 1.777f;
    if (r >= 1.63 && r <= 1.70) return 1.666f;
    if (r >= 1.43 && r <= 1.53) return 1.5f;
    if (r >= 1.28 && r <= 1.43) return 1.333f;
    if (r >= 1.53 && r <= 1.63) return 1.6f;
    return static_cast<float>(r);
}

std::string Kit::replaceString(const std::string& text, const std::string& from,
                               const std::string& to) {
    // An empty pattern matches at every position, so the search below would never run out of
    // matches.
    if (from.empty()) return text;
    std::string result = text;
    if (to.find(from) != std::string::npos) {
        // Searching again from the start would find the replacement itself forever: replace
        // each occurrence once, left to right.
        for (size_t pos = result.find(from); pos != std::string::npos;
             pos = result.find(from, pos + to.size())) {
            result.replace(pos, from.size(), to);
        }
        return result;
    }
    // Everything before a replacement held no occurrence, so a new one can only begin just
    // before it: searching from there equals searching again from the start.
    // Some pairs (ab -> bbaa) grow without practical end; a result far beyond the input stops.
    const size_t limit = std::max<size_t>(1 << 16, text.size() * 16);
    size_t pos = result.find(from);
    while (pos != std::string::npos) {
        if (result.size() > limit) {
            engine::logWarning("replaceString stopped: the text keeps growing");
            break;
        }
        result.replace(pos, from.size(), to);
        // A new match can begin at most from.size() - 1 characters before the replacement.
        // Removing "ab" from "aabb" leaves "ab" with pos 1; stepping back by 1 finds the match at
        // 0. The min keeps the unsigned subtraction from going below zero.
        size_t back = std::min(pos, from.size() - 1);
        pos = result.find(from, pos - back);
    }
    return result;
}

std::vector<Vec2> Kit::convertPolyLine(const engine::ValueMap& object) {
    Vec2 base(engine::valueAt(object, "x").asFloat(), engine::valueAt(object, "y").asFloat());
    std::vector<Vec2> points;
    for (const engine::Value& point : engine::valueAt(object, "polylinePoints").asValueVector()) {
        const engine::ValueMap& p = point.asValueMap();
        // The points are offsets from the object with y counted downward, hence the subtraction:
        // base y 100 and point y 30 give 70.
        points.emplace_back(base.x + engine::valueAt(p, "x").asFloat(),
                            base.y - engine::valueAt(p, "y").asFloat());
    }
    return points;
}

int Kit::isPointLeft(const Vec2& a, const Vec2& b, const Vec2& p) {
    // Twice the signed area of the triangle a, b, p: positive when p is left of the direction a to
    // b, negative when right. For a (0, 0), b (4, 0) and p (1, 2) it is 8. The cast drops the
    // fraction.
    return static_cast<int>((b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y));
}

// Counts how often the outline winds around p: an upward edge with p on its left adds one, a
// downward edge with p on its right takes one away. A total of zero means outside, as it does for
// an empty polygon.
bool Kit::pointInPolygon(const Vec2& p, const std::vector<Vec2>& polygon) {
    int winding = 0;
    size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2& v = polygon[i];
        // The modulo joins the last vertex to the first, so the outline need not repeat its
        // starting point.
        const Vec2& next = polygon[(i + 1) % n];
        if (v.y <= p.y) {
            // One end of the height test is inclusive and the other strict, so a vertex level with
            // p is not counted twice and horizontal edges do not count at all.
            if (next.y > p.y && isPointLeft(v, next, p) > 0) ++winding;
        } else if (next.y <= p.y && isPointLeft(v, next, p) < 0) {
            --winding;
        }
    }
    return winding != 0;
}

float Kit::fixRotate_0_90(float angle) {
    return wrapAngle(angle, 90);
}
float Kit::fixRotate_0_180(float angle) {
    return wrapAngle(angle, 180);
}
float Kit::fixRotate_0_360(float angle) {
    return wrapAngle(angle, 360);
}

void Kit::saveBool(const std::string& key, bool value) {
    auto* store = engine::UserDefault::getInstance();
    store->setBoolForKey(key, value);
    // Flushed on each save, so the value does not wait for a later write.
    store->flush();
}

void Kit::saveInteger(const std::string& key, int value) {
    auto* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(key, value);
    store->flush();
}

bool Kit::loadBool(const std::string& key, bool defaultValue) {
    return engine::UserDefault::getInstance()->getBoolForKey(key, defaultValue);
}

int Kit::loadInteger(const std::string& key) {
    return engine::UserDefault::getInstance()->getIntegerForKey(key, 0);
}

int Kit::getCurrentTime() {
    time_t now = static_cast<time_t>(engine::clock().nowSeconds());
    std::tm utc{};
    gmtime_r(&now, &utc);
    return utc.tm_yday * 2592000 + utc.tm_hour * 3600 + utc.tm_min * 60 + utc.tm_sec;
}

std::string Kit::convertSecondTo_HHMMSS(int seconds) {
    // Hours do not wrap at a day: 3725 gives 01:02:05 and 90000 gives 25:00:00.
    return format("%.2d:%.2d:%.2d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

std::string Kit::convertSecondTo_MMSS(int seconds) {
    // Minutes run on past 59, so 3725 gives 62:05.
    return format("%.2d:%.2d", seconds / 60, seconds % 60);
}

std::string Kit::convertSecondTo_MSS(int seconds) {
    // Only the seconds are padded: 65 gives 1:05.
    return format("%d:%.2d", seconds / 60, seconds % 60);
}

std::string Kit::convertSecondToFormat(int seconds, const std::string& format) {
    // Any format other than "hhmmss" falls back to minutes and seconds. The parameter hides the
    // file's own `format` function in this body.
    return format == "hhmmss" ? convertSecondTo_HHMMSS(seconds) : convertSecondTo_MMSS(seconds);
}

void Kit::loadResource(const std::string& file) {
    engine::ValueMap root = JsonUtils::getValueMapFromJsonFile(file);
    for (const engine::Value& sheet : engine::valueAt(root, "plish").asValueVector()) {
        // Entries that are not strings are skipped.
        if (sheet.getType() == engine::Value::Type::STRING) {
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet.asString());
        }
    }
}

void Kit::alert(const std::string& text, const Vec2& position) {
    // A zero in either coordinate selects the default place, so (0, 300) is not used as given.
    Vec2 place =
        position.x == 0 || position.y == 0 ? VisibleRect::center() - kAlertBelowCentre : position;
    // Capturing `text` by reference works because showAlert calls the callback before it returns
    // and does not store it.
    showAlert("cos/alert.csb", "alert", place, [&text](engine::Node* box) {
        if (!text.empty() && box) setNodeString(box->getChildByName("text"), text);
    });
}

void Kit::alertStars(int stars) {
    showAlert("cos/alert_stars.csb", "alert_stars", VisibleRect::center() - kAlertBelowCentre,
              [stars](engine::Node* box) {
                  if (box) setNodeString(box->getChildByName("lb_star"), std::to_string(stars));
              });
}

std::vector<std::string> Kit::convertJsonArrayStrToList(const std::string& text) {
    if (text.empty()) return {};
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    // Text that is not a JSON array becomes the single entry itself: hello gives one item,
    // "hello".
    if (document.HasParseError() || !document.IsArray()) return {text};
    std::vector<std::string> list;
    for (const auto& element : document.GetArray()) {
        // Only strings and integers of up to 32 bits are kept; other elements are left out, so
        // ["a", 7, true] gives "a" and "7".
        if (element.IsString()) {
            list.emplace_back(element.GetString(), element.GetStringLength());
        } else if (element.IsInt()) {
            list.push_back(std::to_string(element.GetInt()));
        } else if (element.IsUint()) {
            list.push_back(std::to_string(element.GetUint()));
        }
    }
    return list;
}
