#pragma once
#include "engine/base/Geometry.h"

// The visible part of the screen in design units and its edge points. Every answer reads the
// view as it is at the call, so a change of the visible area shows at once.
class VisibleRect {
public:
    static void lazyInit();
    static engine::Rect getVisibleRect();
    static float getVisibleWidth();
    static float getVisibleHeight();

    static engine::Vec2 left();
    static engine::Vec2 right();
    static engine::Vec2 top();
    static engine::Vec2 bottom();
    static engine::Vec2 center();
    static engine::Vec2 leftTop();
    static engine::Vec2 rightTop();
    static engine::Vec2 leftBottom();
    static engine::Vec2 rightBottom();

private:
    static engine::Rect s_visibleRect;
};
