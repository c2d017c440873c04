#pragma once
#include <string>

#include "engine/ui/Widget.h"

namespace engine::ui {

// A panel: a rectangle that holds widgets, optionally with a background colour or picture,
// optionally clipping (touches outside it do not reach its content). A vertical or horizontal
// layout stacks its children from the top or the left in child order. Anchor defaults to (0, 0)
// and touches are off by default, so a panel lets touches through unless asked.
class Layout : public Widget {
public:
    enum class Type { ABSOLUTE, VERTICAL, HORIZONTAL, RELATIVE };
    enum class BackGroundColorType { NONE, SOLID, GRADIENT };

    static Layout* create();

    void setLayoutType(Type type);
    Type getLayoutType() const { return _layoutType; }
    void setClippingEnabled(bool enabled) { _clipping = enabled; }
    bool isClippingEnabled() const { return _clipping; }
    void setBackGroundColorType(BackGroundColorType type) { _colorType = type; }
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    void setBackGroundColor(const Color3B& color) { _backgroundColor = color; }
    const Color3B& getBackGroundColor() const { return _backgroundColor; }
    void setBackGroundColorOpacity(uint8_t opacity) { _backgroundOpacity = opacity; }
    uint8_t getBackGroundColorOpacity() const { return _backgroundOpacity; }
    void setBackGroundImage(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getBackGroundImageFile() const { return _backgroundImage; }
    void removeBackGroundImage() { _backgroundImage.clear(); }
    void requestDoLayout() { _layoutDirty = true; }
    void forceDoLayout();

    Kind getKind() const override { return Kind::LAYOUT; }
    std::string getDescription() const override { return "Layout"; }
    using Node::visit;
    void draw(Renderer& renderer, const DrawState& state) override;
    bool getChildClipRect(Rect& rect) const override;
    void visit(const AffineTransform& parentToWorld) override;
    bool init() override;
    Layout() = default;

protected:
    virtual void doLayout();
    void onChildrenChanged() override { _layoutDirty = true; }
    void onSizeChanged() override { _layoutDirty = true; }
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

    bool _layoutDirty = false;

private:
    Type _layoutType = Type::ABSOLUTE;
    bool _clipping = false;
    BackGroundColorType _colorType = BackGroundColorType::NONE;
    Color3B _backgroundColor;
    uint8_t _backgroundOpacity = 255;
    std::string _backgroundImage;
    TextureResType _backgroundImageType = TextureResType::LOCAL;
};

}  // namespace engine::ui
