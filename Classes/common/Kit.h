#pragma once
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Value.h"

// Stateless helpers of the game: rectangles, the screen ratio, polylines of the level files,
// point-in-polygon, angle wrapping, the settings store, time texts and JSON lists.
class Kit {
public:
    // Moves each edge inwards by dx, dy; negative values grow the rectangle.
    static engine::Rect rectInset(const engine::Rect& rect, float dx, float dy);
    // Disjoint rectangles give a negative width or height.
    static engine::Rect rectIntersection(const engine::Rect& a, const engine::Rect& b);
    // The visible area's long side over its short side, snapped to 1.777, 1.666, 1.6, 1.5, 1.333.
    static float getRatio();
    // Every occurrence of `from` replaced by `to`, also those the replacements themselves form.
    static std::string replaceString(const std::string& text, const std::string& from,
                                     const std::string& to);

    // A tile-map polyline object ("x", "y", "polylinePoints" with y down) as absolute points.
    static std::vector<engine::Vec2> convertPolyLine(const engine::ValueMap& object);
    // The cross product of a->b and a->p, truncated: positive when p lies left of a->b.
    static int isPointLeft(const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& p);
    static bool pointInPolygon(const engine::Vec2& p, const std::vector<engine::Vec2>& polygon);
    // Wraps an angle into [0, period], both ends included.
    static float fixRotate_0_90(float angle);
    static float fixRotate_0_180(float angle);
    static float fixRotate_0_360(float angle);

    // The settings store; the setters flush.
    static void saveBool(const std::string& key, bool value);
    static void saveInteger(const std::string& key, int value);
    static bool loadBool(const std::string& key, bool defaultValue);
    static int loadInteger(const std::string& key);

    // UTC day of the year x 2592000 + hours x 3600 + minutes x 60 + seconds: each day weighs
    // 30 days of seconds, and the value falls back at the new year.
    static int getCurrentTime();
    static std::string convertSecondTo_HHMMSS(int seconds);
    static std::string convertSecondTo_MMSS(int seconds);  // minutes not wrapped at 60
    static std::string convertSecondTo_MSS(int seconds);
    static std::string convertSecondToFormat(int seconds, const std::string& format);

    // Registers every sprite sheet listed under "plish" in a JSON object file.
    static void loadResource(const std::string& file);

    // A short message over the running scene, at most one at a time: a position with x or y 0
    // means the visible centre lowered by 220; an empty text keeps the layout's own.
    static void alert(const std::string& text, const engine::Vec2& position);
    // The same for the number of stars a world map needs, always below the centre.
    static void alertStars(int stars);

    // A JSON array text as texts: strings as they are, 32-bit integers in decimal, other
    // elements skipped; a text that is not an array is one element; the empty text none.
    static std::vector<std::string> convertJsonArrayStrToList(const std::string& text);
};
