/*
 * Keeps the requested pictures sorted by time, so the check for due ones need only look at the
 * front, and draws and saves each as its time comes.
 */
#include "Screenshots.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/Director.h"
#include "engine/base/Image.h"
#include "engine/base/Log.h"
#include "engine/platform/GLView.h"
#include "engine/scene/RenderTexture.h"

bool Screenshots::add(const std::string& seconds, const std::string& file) {
    char* end = nullptr;
    double t = std::strtod(seconds.c_str(), &end);
    // Refuses "2.5s", where parsing stops at the "s", and "inf" or "nan", which strtod accepts but
    // isfinite does not.
    if (seconds.empty() || *end != '\0' || !std::isfinite(t) || t < 0 || file.empty()) return false;
    Shot shot{t, file};
    // Goes in after entries of equal time, so those are taken in the order they were added.
    auto at = std::upper_bound(_pending.begin(), _pending.end(), shot,
                               [](const Shot& a, const Shot& b) { return a.time < b.time; });
    _pending.insert(at, shot);
    return true;
}

void Screenshots::takeDue(double simulatedTime) {
    while (!_pending.empty() && _pending.front().time <= simulatedTime + 1e-9) {
        Shot shot = _pending.front();
        // Removed before drawing, so a picture that fails is logged once and not tried again.
        _pending.erase(_pending.begin());
        auto* director = engine::Director::getInstance();
        engine::Size frame = director->getOpenGLView() ? director->getOpenGLView()->getFrameSize()
                                                       : director->getVisibleSize();
        engine::Image* image = engine::RenderTexture::drawRunningScene(
            int(std::lround(frame.width)), int(std::lround(frame.height)));
        if (image && image->saveToFile(shot.file, false))
            engine::logInfo("host: screenshot %s at %.3f s", shot.file.c_str(), simulatedTime);
        else
            engine::logError("host: cannot write the screenshot %s", shot.file.c_str());
    }
}
