/*
 * Derives the edge points of the visible area from one rectangle. The getters go through
 * getVisibleRect, which refreshes the shared static rectangle from the director and returns a
 * copy, so no earlier call is needed.
 */
#include "common/VisibleRect.h"

#include "engine/base/Director.h"

using engine::Rect;
using engine::Vec2;

Rect VisibleRect::s_visibleRect;

void VisibleRect::lazyInit() {
    auto* director = engine::Director::getInstance();
    // Overwritten on every call, not just the first.
    s_visibleRect = Rect(director->getVisibleOrigin(), director->getVisibleSize());
}

Rect VisibleRect::getVisibleRect() {
    lazyInit();
    return s_visibleRect;
}

float VisibleRect::getVisibleWidth() {
    return getVisibleRect().size.width;
}

float VisibleRect::getVisibleHeight() {
    return getVisibleRect().size.height;
}

Vec2 VisibleRect::left() {
    // One copy serves both coordinates, so the director is read once per point.
    Rect r = getVisibleRect();
    return Vec2(r.getMinX(), r.getMidY());
}

Vec2 VisibleRect::right() {
    Rect r = getVisibleRect();
    return Vec2(r.getMaxX(), r.getMidY());
}

Vec2 VisibleRect::top() {
    Rect r = getVisibleRect();
    // y grows upwards, so the top is the maximum: an origin of (0, 0) and a size of 1280 by 720
    // give (640, 720).
    return Vec2(r.getMidX(), r.getMaxY());
}

Vec2 VisibleRect::bottom() {
    Rect r = getVisibleRect();
    return Vec2(r.getMidX(), r.getMinY());
}

Vec2 VisibleRect::center() {
    Rect r = getVisibleRect();
    return Vec2(r.getMidX(), r.getMidY());
}

Vec2 VisibleRect::leftTop() {
    Rect r = getVisibleRect();
    return Vec2(r.getMinX(), r.getMaxY());
}

Vec2 VisibleRect::rightTop() {
    Rect r = getVisibleRect();
    return Vec2(r.getMaxX(), r.getMaxY());
}

Vec2 VisibleRect::leftBottom() {
    Rect r = getVisibleRect();
    return Vec2(r.getMinX(), r.getMinY());
}

Vec2 VisibleRect::rightBottom() {
    Rect r = getVisibleRect();
    return Vec2(r.getMaxX(), r.getMinY());
}
