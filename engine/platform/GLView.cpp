/*
 * Holds the view's frame and design sizes, plus context attributes that belong to no single view.
 * Whatever changes a size stores its input and then recomputes the design size from the requested
 * one, so repeated frame resizes do not build on earlier adjustments.
 */
#include "engine/platform/GLView.h"

namespace engine {

namespace {
GLContextAttrs& contextAttrs() {
    static GLContextAttrs attrs;
    return attrs;
}
}  // namespace

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
    contextAttrs() = attrs;
}

GLContextAttrs GLView::getGLContextAttrs() {
    return contextAttrs();
}

GLView* GLView::create(const std::string& name) {
    return createAutoreleased<GLView>(name, Rect(0, 0, 1280, 720));
}

GLView* GLView::createWithRect(const std::string& name, const Rect& rect) {
    return createAutoreleased<GLView>(name, rect);
}

bool GLView::init(const std::string& name, const Rect& rect) {
    _name = name;
    // A rect without area leaves the frame at its default size.
    if (rect.size.width > 0 && rect.size.height > 0) _frameSize = rect.size;
    updateDesignResolution();
    return true;
}

void GLView::setFrameSize(float width, float height) {
    _frameSize = Size(width, height);
    updateDesignResolution();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    _requestedDesign = Size(width, height);
    _policy = policy;
    updateDesignResolution();
}

void GLView::updateDesignResolution() {
    _designSize = _requestedDesign;
    // The ratios below divide by the frame's sides, so without a usable frame the request stands
    // as it is.
    if (_frameSize.width <= 0 || _frameSize.height <= 0) return;
    // A 1280 x 720 request in a 1000 x 1000 frame becomes 1280 x 1280 here and 720 x 720 under
    // FIXED_HEIGHT; the other policies keep the request.
    if (_policy == ResolutionPolicy::FIXED_WIDTH)
        _designSize.height = _requestedDesign.width * _frameSize.height / _frameSize.width;
    else if (_policy == ResolutionPolicy::FIXED_HEIGHT)
        _designSize.width = _requestedDesign.height * _frameSize.width / _frameSize.height;
}

}  // namespace engine
