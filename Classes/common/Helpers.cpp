/*
 * Provides independent free functions for logging, plane geometry, text splitting and scene-node
 * access. They keep nothing between calls, except log_once, which remembers each message it has
 * written. Node lookups stop at the first missing step and return null, so a caller must check the
 * result. getNodeString and setNodeString recognise the same three text classes and have to be
 * extended together.
 */
#include "common/Helpers.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/MotionActions.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"

using engine::Node;
using engine::Vec2;

namespace {

// Formats in two passes: the first has no buffer and only measures, the second writes. Measuring
// uses a copy because vsnprintf consumes its va_list. An empty result or a formatting error gives
// an empty string.
std::string formatV(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return "";
    std::string text(static_cast<size_t>(n), '\0');
    // The extra byte is the string's own terminator, where vsnprintf puts its closing null.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

// Appends to `pieces` without clearing it first. "a//b/" gives "a", "" and "b": the loop ends once
// `start` reaches the end of the text, so nothing follows the last separator.
template <class Container>
void splitInto(Container& pieces, const std::string& text, char separator) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

void logToConsole(const char* format, va_list args) {
    // The finished text goes in as an argument, so a percent sign inside it is not read as a
    // format again.
    engine::logInfo("%s", formatV(format, args).c_str());
}

void log_once(const char* format, ...) {
    static std::set<std::string> logged;
    va_list args;
    va_start(args, format);
    std::string text = formatV(format, args);
    va_end(args);
    if (!logged.insert(text).second) return;
    engine::logInfo("%s", text.c_str());
}

float getAngle(const Vec2& a, const Vec2& b) {
    // atan2 of cross and dot product gives the signed angle, counter-clockwise positive, and the
    // return negates it. From (1, 0) to (0, 1) the cross is 1 and the dot 0, so 90 becomes -90.
    float radians = std::atan2(a.x * b.y - b.x * a.y, a.x * b.x + a.y * b.y);
    return -engine::radiansToDegrees(radians);
}

float getDirectionByVector(const Vec2& v) {
    return getAngle(Vec2(1, 0), v);
}

float getDistance(const Vec2& p, const Vec2& a, const Vec2& b) {
    float cross = (p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x);
    // The cross product is the area of a parallelogram on a-b, and dividing by the base leaves its
    // height. With a (0, 0), b (4, 0) and p (0, 3) that is 12 / 4 = 3. The points a and b must
    // differ.
    return std::fabs(cross) / (b - a).length();
}

float distanse_pointToLineSegment(const Vec2& a, const Vec2& b, const Vec2& p) {
    Vec2 ab = b - a;
    float t = ab.dot(p - a) / ab.lengthSquared();
    // Written as a negation so that it also catches NaN, which t becomes when a and b coincide.
    if (!(t >= 0 && t <= 1)) return 1e37f;
    return (a + ab * t).distance(p);
}

engine::ActionInterval* createRouteAction(const std::vector<Vec2>& points, float speed) {
    std::vector<engine::FiniteTimeAction*> moves;
    for (size_t i = 1; i < points.size(); ++i) {
        // Each leg's time follows from its length, which keeps the speed constant along the route;
        // `speed` must be above zero.
        float seconds = points[i].distance(points[i - 1]) / speed;
        moves.push_back(engine::MoveTo::create(seconds, points[i]));
    }
    return engine::Sequence::createWithVector(moves);
}

void split(std::list<std::string>& pieces, const std::string& text, char separator) {
    splitInto(pieces, text, separator);
}

void split(std::vector<std::string>& pieces, const std::string& text, char separator) {
    splitInto(pieces, text, separator);
}

void computePointsByRadius(std::vector<Vec2>& points, float radius, int count, float startAngle) {
    // A negative count empties the list; cast directly to size_t it would ask for an enormous one.
    points.resize(count > 0 ? static_cast<size_t>(count) : 0);
    for (int i = 0; i < count; ++i) {
        // Four points from 0 degrees lie at 0, 90, 180 and 270; the first is not repeated at the
        // end.
        float angle =
            2 * static_cast<float>(M_PI) * i / count + engine::degreesToRadians(startAngle);
        points[i] = Vec2(radius * std::cos(angle), radius * std::sin(angle));
    }
}

Node* getNodeByTagsPath(Node* node, const std::vector<int>& tags) {
    for (int tag : tags) {
        if (!node) return nullptr;
        node = node->getChildByTag(tag);
    }
    return node;
}

Node* getNodeByPath(Node* node, const std::string& path) {
    std::vector<std::string> steps;
    split(steps, path, '/');
    for (size_t i = 0; i < steps.size() && node; ++i) {
        const std::string& step = steps[i];
        if (step == "..") {
            node = node->getParent();
        } else if (step == ".") {
            continue;
        } else if (step.empty() && path[0] == '/') {
            // A leading "/" makes the first step empty. In such a path a doubled slash further on
            // does the same and jumps back to the scene.
            Node* scene = node->getScene();
            node = scene ? scene : engine::Director::getInstance()->getRunningScene();
        } else {
            node = node->getChildByName(step);
        }
    }
    return node;
}

bool checkPointInNode(Node* node, const Vec2& point, int /*unused*/) {
    if (!node || !node->isVisibleInTree()) return false;
    engine::Rect box = node->getBoundingBox();
    return point.x > box.getMinX() && point.x < box.getMaxX() && point.y > box.getMinY() &&
           point.y < box.getMaxY();
}

// Leaves `text` unchanged when it returns false, so a caller's initial value survives.
bool getNodeString(const Node* node, std::string& text) {
    if (auto* label = dynamic_cast<const engine::Label*>(node)) {
        text = label->getString();
    } else if (auto* widget = dynamic_cast<const engine::ui::Text*>(node)) {
        text = widget->getString();
    } else if (auto* bitmap = dynamic_cast<const engine::ui::TextBMFont*>(node)) {
        text = bitmap->getString();
    } else {
        return false;
    }
    return true;
}

bool setNodeString(Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<engine::Label*>(node)) {
        label->setString(text);
    } else if (auto* widget = dynamic_cast<engine::ui::Text*>(node)) {
        widget->setString(text);
    } else if (auto* bitmap = dynamic_cast<engine::ui::TextBMFont*>(node)) {
        bitmap->setString(text);
    } else {
        return false;
    }
    return true;
}

void fileLog(const std::string& text) {
    FILE* file = std::fopen("log.txt", "a+");
    if (!file) file = std::fopen("log.txt", "w+");
    if (!file) return;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

Vec2 getRandPointInPlace(const Vec2& centre, float radius) {
    float angle = 2 * static_cast<float>(M_PI) * engine::rand_0_1();
    return Vec2(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
}
