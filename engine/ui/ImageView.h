#pragma once
#include <string>

#include "engine/ui/Widget.h"

namespace engine::ui {

// A picture widget. Its content size is the picture's size unless
// `ignoreContentAdaptWithSize(false)` fixed a size (scale-9 pictures keep the fixed size).
class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::LOCAL);

    // Keeps the current picture and returns false (with a log line) when the new one is missing.
    bool loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return _file; }
    TextureResType getTextureType() const { return _type; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9; }
    void setCapInsets(const Rect& insets) { _capInsets = insets; }
    const Rect& getCapInsets() const { return _capInsets; }

    Size getVirtualRendererSize() const override { return _pictureSize; }
    void ignoreContentAdaptWithSize(bool ignore) override;
    Kind getKind() const override { return Kind::IMAGE_VIEW; }
    std::string getDescription() const override { return "ImageView"; }
    void draw(Renderer& renderer, const DrawState& state) override;
    bool init() override;
    ImageView() = default;

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    std::string _file;
    TextureResType _type = TextureResType::LOCAL;
    Size _pictureSize;
    bool _scale9 = false;
    Rect _capInsets;
};

}  // namespace engine::ui
