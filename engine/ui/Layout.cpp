/*
 * Draws a panel's background and, for the vertical and horizontal types, stacks its children.
 * Changes that affect the stacking only mark the layout dirty; the next visit() does the work
 * once, however many changes came before it. forceDoLayout() does it at once for callers that need
 * the positions now.
 */
#include "engine/ui/Layout.h"

#include "engine/renderer/Renderer.h"

namespace engine::ui {

Layout* Layout::create() {
    return createAutoreleased<Layout>();
}

bool Layout::init() {
    Widget::init();
    setAnchorPoint(Vec2::ZERO);
    return true;
}

void Layout::setLayoutType(Type type) {
    _layoutType = type;
    _layoutDirty = true;
}

void Layout::setBackGroundImage(const std::string& file, TextureResType type) {
    Size size;
    // A picture that cannot be measured leaves the present background in place.
    if (!pictureSize(file, type, size)) return;
    _backgroundImage = file;
    _backgroundImageType = type;
}

void Layout::forceDoLayout() {
    // Cleared before the stacking, so a request raised during doLayout() survives until the next
    // visit.
    _layoutDirty = false;
    doLayout();
}

void Layout::visit(const AffineTransform& parentToWorld) {
    // Has to come before the base visit, so that the children are visited at their new positions.
    if (_layoutDirty) forceDoLayout();
    Widget::visit(parentToWorld);
}

void Layout::doLayout() {
    // The other types leave the children where they were put.
    if (_layoutType != Type::VERTICAL && _layoutType != Type::HORIZONTAL) return;
    // Stack by each child's bounding box, first child at the top (or the left).
    float cursor = _layoutType == Type::VERTICAL ? _contentSize.height : 0;
    for (Node* child : getChildren()) {
        Size s = child->getBoundingBox().size;
        Vec2 a = child->getAnchorPoint();
        if (_layoutType == Type::VERTICAL) {
            // A position is where the anchor lies, hence the shift from the box's top edge. In a
            // panel 100 high, a child 30 high with anchor y 0.5 goes to 100 - 15 = 85, covers 70
            // to 100, and the next one starts at 70.
            child->setPositionY(cursor - s.height * (1 - a.y));
            cursor -= s.height;
        } else {
            // Here the cursor is the box's left edge, so the shift is the part of the width left
            // of the anchor.
            child->setPositionX(cursor + s.width * a.x);
            cursor += s.width;
        }
    }
}

Widget* Layout::createCloneInstance() const {
    return Layout::create();
}

void Layout::copySpecialProperties(const Widget* model) {
    auto* layout = dynamic_cast<const Layout*>(model);
    if (!layout) return;
    _layoutType = layout->_layoutType;
    _clipping = layout->_clipping;
    _colorType = layout->_colorType;
    _backgroundColor = layout->_backgroundColor;
    _backgroundOpacity = layout->_backgroundOpacity;
    _backgroundImage = layout->_backgroundImage;
    _backgroundImageType = layout->_backgroundImageType;
    _layoutDirty = true;
}

void Layout::draw(Renderer& renderer, const DrawState& state) {
    Rect box(Vec2::ZERO, _contentSize);
    // A gradient has no end colours here, so it shows its start colour.
    if (_colorType != BackGroundColorType::NONE)
        renderer.fillRect(state, box, Color4B(_backgroundColor, _backgroundOpacity));
    if (!_backgroundImage.empty())
        renderer.drawPicture(
            state,
            PictureRegion::find(_backgroundImage, _backgroundImageType == TextureResType::PLIST),
            box);
}

bool Layout::getChildClipRect(Rect& rect) const {
    // `rect` is left unset when the panel does not clip.
    if (!_clipping) return false;
    rect = Rect(Vec2::ZERO, _contentSize);
    return true;
}

}  // namespace engine::ui
