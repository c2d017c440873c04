#pragma once
#include <cstdarg>
#include <list>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class ActionInterval;
class Node;
}  // namespace engine

// Small free helpers shared by the game's screens: console lines, angles and distances, route
// actions, text splitting, points on a circle, node lookup by path, hit tests, a plain log file.

// Formats one line and writes it to the engine's log.
void logToConsole(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
// As logToConsole, but a message already written by log_once in this process is dropped.
void log_once(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The angle from vector a to vector b in degrees, clockwise positive, in [-180, 180].
float getAngle(const engine::Vec2& a, const engine::Vec2& b);
float getDirectionByVector(const engine::Vec2& v);
// Distance from p to the infinite line through a and b.
float getDistance(const engine::Vec2& p, const engine::Vec2& a, const engine::Vec2& b);
// Distance from p to the segment a-b, or 1e37 when p does not project onto the segment.
float distanse_pointToLineSegment(const engine::Vec2& a, const engine::Vec2& b,
                                  const engine::Vec2& p);

// Move-to actions through the points after the first, at `speed` points per second, in one
// sequence (autoreleased).
engine::ActionInterval* createRouteAction(const std::vector<engine::Vec2>& points, float speed);

// Cuts `text` at every `separator`: an empty text gives nothing, a trailing separator gives no
// empty last piece, a leading or doubled one gives an empty piece.
void split(std::list<std::string>& pieces, const std::string& text, char separator);
void split(std::vector<std::string>& pieces, const std::string& text, char separator);

// Resizes `points` to `count` points evenly spread on a circle, the first at `startAngle` degrees.
void computePointsByRadius(std::vector<engine::Vec2>& points, float radius, int count,
                           float startAngle);

engine::Node* getNodeByTagsPath(engine::Node* node, const std::vector<int>& tags);
// Follows "a/b/c" from the node: ".." is the parent, "." the node itself, and a leading "/"
// starts at the node's scene (the running scene when the node has none).
engine::Node* getNodeByPath(engine::Node* node, const std::string& path);
// Whether the point (in the parent's space) lies strictly inside the node's bounding box and the
// node and its ancestors are all visible. The third argument plays no part.
bool checkPointInNode(engine::Node* node, const engine::Vec2& point, int unused = 0);

// The text of a label, a UI text or a bitmap-font text; false for any other node.
bool getNodeString(const engine::Node* node, std::string& text);
bool setNodeString(engine::Node* node, const std::string& text);

// Appends the text to "log.txt" in the current directory; gives up silently on failure.
void fileLog(const std::string& text);

// A random point on (not inside) the circle.
engine::Vec2 getRandPointInPlace(const engine::Vec2& centre, float radius);
