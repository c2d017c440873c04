/*
 * Describes a progress bar widget that keeps a texture, a fill percentage and a fill direction.
 * Direction and the scale-9 flag are plain stored values, while the filled width is never stored
 * but worked out from the content size and the percentage.
 */
#pragma once
#include <string>

#include "engine/ui/Widget.h"

namespace engine::ui {

// A bar filled to a percentage (0 to 100) from the left or the right.
class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& texture, float percentage = 0);
    static LoadingBar* create(const std::string& texture, TextureResType type, float percentage);

    bool loadTexture(const std::string& texture, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return _file; }
    void setPercent(float percent);  // clamped to 0 .. 100
    float getPercent() const { return _percent; }
    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    void setScale9Enabled(bool enabled) { _scale9 = enabled; }
    bool isScale9Enabled() const { return _scale9; }
    // Computed on each call, so it follows a later resize: a content width of 200 at 25 percent
    // gives 50.
    float getFilledWidth() const { return _contentSize.width * _percent / 100.0f; }

    Size getVirtualRendererSize() const override { return _pictureSize; }
    Kind getKind() const override { return Kind::LOADING_BAR; }
    std::string getDescription() const override { return "LoadingBar"; }
    void draw(Renderer& renderer, const DrawState& state) override;
    bool init() override;
    LoadingBar() = default;

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    std::string _file;
    TextureResType _type = TextureResType::LOCAL;
    Size _pictureSize;
    // A bar starts out full, while `create` with only a texture passes a percentage of 0.
    float _percent = 100;
    Direction _direction = Direction::LEFT;
    bool _scale9 = false;
};

}  // namespace engine::ui
