#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Image.h"
#include "engine/scene/Node.h"

typedef struct _cairo_surface cairo_surface_t;

namespace engine {

class Renderer;

// An off-screen picture of a given size, in pixels that equal points. Between `begin` and `end`
// every visit draws what it visits into the picture (see Node); `clear` and `beginWithClear`
// fill it with one colour first. Starts transparent black. In the scene graph it shows its
// pixels over its content box.
class RenderTexture : public Node {
public:
    enum class PixelFormat { RGBA8888, RGB888 };
    using SaveCallback = std::function<void(RenderTexture*, const std::string& fullPath)>;
    using CaptureCallback = std::function<void(bool succeeded, const std::string& fullPath)>;

    static RenderTexture* create(int width, int height, PixelFormat format = PixelFormat::RGBA8888);
    ~RenderTexture() override;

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

    // Writes a picture of the running scene at the visible size to `fileName` in the writable
    // directory; the callback comes in a later frame on the game thread either way.
    static void captureScreen(const CaptureCallback& callback, const std::string& fileName);
    // The running scene drawn at `width` x `height` pixels (the visible size stretched to
    // them), RGBA; autoreleased, null for a size out of range.
    static Image* drawRunningScene(int width, int height);

    void draw(Renderer& renderer, const DrawState& state) override;
    bool init(int width, int height, PixelFormat format);
    RenderTexture() = default;

private:
    int _width = 0, _height = 0;
    PixelFormat _format = PixelFormat::RGBA8888;
    Color4F _clearColor;
    cairo_surface_t* _surface = nullptr;  // owned
    std::unique_ptr<Renderer> _renderer;  // while drawing
    bool _drawing = false;
};

}  // namespace engine
