#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A pressable picture with an optional title. Touch-enabled from the start. Its content size is
// the normal picture's size unless `ignoreContentAdaptWithSize(false)` fixed a size. Disabled, or
// dimmed with `setBright(false)` (which leaves it touchable), it shows its disabled picture, or
// without one its normal picture and title darker and faded.
class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& selected = "",
                          const std::string& disabled = "",
                          TextureResType type = TextureResType::LOCAL);

    // Each keeps the current picture and logs when the new one does not exist.
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    // Empty `selected` or `disabled` names are skipped and do not clear a picture loaded earlier.
    void loadTextures(const std::string& normal, const std::string& selected,
                      const std::string& disabled, TextureResType type = TextureResType::LOCAL);
    const std::string& getNormalFile() const { return _normal.name; }
    const std::string& getPressedFile() const { return _pressed.name; }
    const std::string& getDisabledFile() const { return _disabled.name; }
    TextureResType getNormalTextureType() const { return _normal.type; }
    Size getNormalTextureSize() const { return _normal.size; }

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleFontName(const std::string& font);
    const std::string& getTitleFontName() const;
    void setTitleColor(const Color3B& color);
    // Returns red, green and blue only; the label's alpha is left out.
    Color3B getTitleColor() const;
    Label* getTitleRenderer() const { return _title.get(); }  // not in the scene graph

    void setPressedActionEnabled(bool enabled) { _pressedAction = enabled; }
    bool isPressedActionEnabled() const { return _pressedAction; }
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }
    void setScale9Enabled(bool enabled) { _scale9 = enabled; }
    bool isScale9Enabled() const { return _scale9; }

    // Stays the normal picture's size even while the pressed or disabled one shows.
    Size getVirtualRendererSize() const override { return _normal.size; }
    // Passing true also resizes the button to the normal picture, if one is loaded.
    void ignoreContentAdaptWithSize(bool ignore) override;
    Kind getKind() const override { return Kind::BUTTON; }
    std::string getDescription() const override { return "Button"; }
    void draw(Renderer& renderer, const DrawState& state) override;
    bool init() override;
    Button() = default;

protected:
    // Gives a bare button with no pictures; copySpecialProperties() fills it from the model.
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    // What draw() needs to find a picture again by name, plus the size measured when it was
    // loaded. An empty name marks a look that has no picture.
    struct Picture {
        std::string name;
        TextureResType type = TextureResType::LOCAL;
        Size size;
    };
    // Fills `picture` and returns true only if the named picture could be measured.
    static bool load(Picture& picture, const std::string& name, TextureResType type);

    Picture _normal, _pressed, _disabled;
    // Owned here by reference count, so the pointer from getTitleRenderer() is borrowed.
    RefPtr<Label> _title;
    bool _pressedAction = false, _scale9 = false;
    float _zoomScale = 0.1f;
};

}  // namespace engine::ui
