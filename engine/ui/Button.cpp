/*
 * Keeps up to three named pictures and a title label, and picks among them anew on each draw from
 * the enabled, bright and highlighted flags. Loading a picture stores its name, type and size; the
 * picture itself is looked up by that name while drawing. The normal picture also drives the
 * content size as long as the button ignores custom sizes. The title label serves as a store for
 * text, font and colour, which drawing reads back to put the text over the picture.
 */
#include "engine/ui/Button.h"

#include "engine/renderer/Renderer.h"

namespace engine::ui {

Button* Button::create() {
    return createAutoreleased<Button>();
}

Button* Button::create(const std::string& normal, const std::string& selected,
                       const std::string& disabled, TextureResType type) {
    Button* button = create();
    button->loadTextures(normal, selected, disabled, type);
    return button;
}

bool Button::init() {
    Widget::init();
    // The title setters and getters, and draw(), use this label without a check, so init() must
    // have run before them. It starts empty, which makes draw() stop after the picture.
    _title = Label::createWithSystemFont("", "", 14);
    _ignoreSize = true;
    setTouchEnabled(true);
    return true;
}

bool Button::load(Picture& picture, const std::string& name, TextureResType type) {
    Size size;
    // The size lookup comes before any assignment, so a failed load leaves name, type and size of
    // the old picture together.
    if (!pictureSize(name, type, size)) return false;
    picture.name = name;
    picture.type = type;
    picture.size = size;
    return true;
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    // Only the normal picture resizes the button; pressed and disabled ones are stretched into the
    // same box when drawn.
    if (load(_normal, name, type) && _ignoreSize) setContentSize(_normal.size);
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    load(_pressed, name, type);
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    load(_disabled, name, type);
}

void Button::loadTextures(const std::string& normal, const std::string& selected,
                          const std::string& disabled, TextureResType type) {
    loadTextureNormal(normal, type);
    // An empty name skips the load and keeps the picture already set, so this call cannot clear
    // one.
    if (!selected.empty()) loadTexturePressed(selected, type);
    if (!disabled.empty()) loadTextureDisabled(disabled, type);
}

void Button::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    // Without the name check, a button with no normal picture yet would be shrunk to a zero size.
    if (ignore && !_normal.name.empty()) setContentSize(_normal.size);
}

void Button::setTitleText(const std::string& text) {
    _title->setString(text);
}
const std::string& Button::getTitleText() const {
    return _title->getString();
}
void Button::setTitleFontSize(float size) {
    _title->setSystemFontSize(size);
}
float Button::getTitleFontSize() const {
    return _title->getSystemFontSize();
}
void Button::setTitleFontName(const std::string& font) {
    _title->setSystemFontName(font);
}
const std::string& Button::getTitleFontName() const {
    return _title->getSystemFontName();
}
void Button::setTitleColor(const Color3B& color) {
    // The title is made fully opaque whatever alpha it had; getTitleColor() drops alpha in turn.
    _title->setTextColor(Color4B(color, 255));
}
Color3B Button::getTitleColor() const {
    const Color4B& c = _title->getTextColor();
    return Color3B(c.r, c.g, c.b);
}

Widget* Button::createCloneInstance() const {
    return Button::create();
}

void Button::copySpecialProperties(const Widget* model) {
    auto* button = dynamic_cast<const Button*>(model);
    // A null model or another kind of widget leaves this button unchanged.
    if (!button) return;
    // Pictures are copied as records, without a new lookup and without touching the content size.
    _normal = button->_normal;
    _pressed = button->_pressed;
    _disabled = button->_disabled;
    _pressedAction = button->_pressedAction;
    _scale9 = button->_scale9;
    _zoomScale = button->_zoomScale;
    setTitleText(button->getTitleText());
    setTitleFontSize(button->getTitleFontSize());
    setTitleFontName(button->getTitleFontName());
    setTitleColor(button->getTitleColor());
}

void Button::draw(Renderer& renderer, const DrawState& state) {
    // The look of the moment: disabled (or dimmed with `setBright(false)`), pressed while the
    // finger is on it, else normal. A dim button without a disabled picture shows its normal
    // one (and its title) darker and faded, so it never looks like one that can be pressed; a
    // pressed look the button has no picture for shows the normal one.
    const bool dim = !_enabled || !_bright;
    const Picture* look = &_normal;
    // Dim is tested first, so a button disabled while held down does not show its pressed picture.
    if (dim && !_disabled.name.empty())
        look = &_disabled;
    else if (!dim && _highlighted && !_pressed.name.empty())
        look = &_pressed;
    DrawState shown = state;
    if (dim && look != &_disabled) {
        // Halving and adding 40 maps 255 to 167 and 0 to 40, so each channel stays within a byte.
        shown.color = Color3B(uint8_t(state.color.r / 2 + 40), uint8_t(state.color.g / 2 + 40),
                              uint8_t(state.color.b / 2 + 40));
        shown.opacity = state.opacity * 0.55f;
    }
    PictureRegion picture = PictureRegion::find(look->name, look->type == TextureResType::PLIST);
    Rect box(Vec2::ZERO, _contentSize);
    if (_scale9)
        renderer.drawNineSlice(shown, picture, box, Rect());
    else
        renderer.drawPicture(shown, picture, box);
    if (_title->getString().empty()) return;
    TextStyle style;
    style.font = _title->getSystemFontName();
    style.fontSize = _title->getSystemFontSize();
    style.hAlign = TextHAlignment::CENTER;
    style.vAlign = TextVAlignment::CENTER;
    style.color = _title->getTextColor();
    renderer.drawText(shown, _title->getString(), style, _contentSize);
}

}  // namespace engine::ui
