#include "engine/scene/RenderTexture.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"

namespace engine {

namespace {
uint8_t toByte(float channel) {
    return static_cast<uint8_t>(std::lround(std::min(1.0f, std::max(0.0f, channel)) * 255.0f));
}

// Only plain relative names inside the writable directory may be written.
bool isSafeName(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        std::string part =
            name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

void postToGameThread(std::function<void()> fn) {
    Director::getInstance()->getScheduler()->performFunctionInGameThread(std::move(fn));
}
}  // namespace

RenderTexture* RenderTexture::create(int width, int height, PixelFormat format) {
    return createAutoreleased<RenderTexture>(width, height, format);
}

bool RenderTexture::init(int width, int height, PixelFormat format) {
    if (width <= 0 || height <= 0 || width > Image::MAX_SIDE || height > Image::MAX_SIDE)
        return false;
    _width = width;
    _height = height;
    _format = format;
    setContentSize(Size(float(width), float(height)));
    fill();
    return true;
}

void RenderTexture::fill() {
    bool alpha = _format == PixelFormat::RGBA8888;
    size_t channels = alpha ? 4 : 3;
    uint8_t px[4] = {toByte(_clearColor.r), toByte(_clearColor.g), toByte(_clearColor.b),
                     toByte(_clearColor.a)};
    _pixels.resize(size_t(_width) * size_t(_height) * channels);
    for (size_t i = 0; i < _pixels.size(); i += channels) std::copy(px, px + channels, &_pixels[i]);
}

void RenderTexture::begin() {
    _drawing = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    clear(r, g, b, a);
    begin();
}

void RenderTexture::end() {
    _drawing = false;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    _clearColor = Color4F(r, g, b, a);
    fill();
}

Image* RenderTexture::newImage() const {
    Image* image = Image::create();
    image->initWithRawData(_pixels.data(), _pixels.size(), _width, _height,
                           _format == PixelFormat::RGBA8888);
    return image;
}

bool RenderTexture::saveToFile(const std::string& fileName, bool isRGBA, SaveCallback callback) {
    if (!isSafeName(fileName)) {
        logWarning("render texture: refused file name %s", fileName.c_str());
        return false;
    }
    std::string fullPath = FileUtils::getInstance()->getWritablePath() + fileName;
    if (!newImage()->saveToFile(fullPath, !isRGBA)) return false;
    if (callback) {
        retain();
        postToGameThread([this, callback, fullPath] {
            callback(this, fullPath);
            release();
        });
    }
    return true;
}

void RenderTexture::captureScreen(const CaptureCallback& callback, const std::string& fileName) {
    Size visible = Director::getInstance()->getVisibleSize();
    RenderTexture* texture = create(int(std::lround(visible.width)),
                                    int(std::lround(visible.height)), PixelFormat::RGBA8888);
    bool saved = texture && texture->saveToFile(fileName, true);
    std::string fullPath = saved ? FileUtils::getInstance()->getWritablePath() + fileName : "";
    if (callback) postToGameThread([callback, saved, fullPath] { callback(saved, fullPath); });
}

}  // namespace engine
