#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Image.h"
#include "engine/scene/Node.h"

namespace engine {

// An off-screen picture of a given size. Headless, nothing is rasterised: `begin`/`visit`/`end`
// run the visit pass of what is drawn (so transforms are current), and the pixels hold the
// clear colour. Saving writes a valid PNG of the requested size.
class RenderTexture : public Node {
public:
    enum class PixelFormat { RGBA8888, RGB888 };
    using SaveCallback = std::function<void(RenderTexture*, const std::string& fullPath)>;
    using CaptureCallback = std::function<void(bool succeeded, const std::string& fullPath)>;

    static RenderTexture* create(int width, int height, PixelFormat format = PixelFormat::RGBA8888);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    void clear(float r, float g, float b, float a);
    void setClearColor(const Color4F& color) { _clearColor = color; }
    const Color4F& getClearColor() const { return _clearColor; }
    bool isDrawing() const { return _drawing; }
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    PixelFormat getPixelFormat() const { return _format; }

    // A copy of the current pixels; autoreleased.
    Image* newImage() const;
    // Encodes and writes `fileName` (relative, no "..") into the writable directory at once, then
    // calls back on the game thread in a later frame with the full path. False (and no
    // callback) when the name is refused or the file cannot be written. The texture is kept
    // alive until the callback has run.
    bool saveToFile(const std::string& fileName, bool isRGBA = true, SaveCallback callback = {});

    // Writes the running screen (the visible size, the clear colour headless) to `fileName` in the
    // writable directory; the callback comes in a later frame on the game thread either way.
    static void captureScreen(const CaptureCallback& callback, const std::string& fileName);

    bool init(int width, int height, PixelFormat format);
    RenderTexture() = default;

private:
    void fill();

    int _width = 0, _height = 0;
    PixelFormat _format = PixelFormat::RGBA8888;
    Color4F _clearColor;
    Data _pixels;
    bool _drawing = false;
};

}  // namespace engine
