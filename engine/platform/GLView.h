#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// The bits per channel and buffer the rendering context is made with.
struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
    int depthBits = 24, stencilBits = 8;
};

enum class ResolutionPolicy { EXACT_FIT, NO_BORDER, SHOW_ALL, FIXED_HEIGHT, FIXED_WIDTH };

// The headless view: a frame size in pixels (1280 x 720 unless set) and a design resolution.
// With FIXED_WIDTH the design width is kept and the height follows the frame's aspect ratio.
class GLView : public Ref {
public:
    static GLView* create(const std::string& name = "PebbleCrest");
    static GLView* createWithRect(const std::string& name, const Rect& rect);
    // What the next rendering context is made with; a window reads it when it opens.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    Size getVisibleSize() const { return _designSize; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    float getScaleX() const {
        return _designSize.width > 0 ? _frameSize.width / _designSize.width : 1;
    }
    float getScaleY() const {
        return _designSize.height > 0 ? _frameSize.height / _designSize.height : 1;
    }
    const std::string& getViewName() const { return _name; }
    bool isOpenGLReady() const { return true; }

    bool init(const std::string& name, const Rect& rect);

private:
    void updateDesignResolution();
    std::string _name;
    Size _frameSize{1280, 720};
    Size _requestedDesign{1280, 720};
    Size _designSize{1280, 720};
    ResolutionPolicy _policy = ResolutionPolicy::FIXED_WIDTH;
};

}  // namespace engine
