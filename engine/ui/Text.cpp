/*
 * Implements a text widget whose content size follows its measured text. Setters that affect the
 * measurement store their value and call `adaptSize`, which resizes only while `_ignoreSize` is
 * on. Drawing gathers the stored style and hands it to the renderer with the content size.
 */
#include "engine/ui/Text.h"

#include "engine/renderer/Renderer.h"

#include "engine/scene/TextMetric.h"

namespace engine::ui {

Text* Text::create() {
    return createAutoreleased<Text>();
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    // The font fields are written directly, so the text is measured once, in `setString`, with the
    // final font size.
    Text* widget = create();
    widget->_fontName = fontName;
    widget->_fontSize = fontSize;
    widget->setString(text);
    return widget;
}

bool Text::init() {
    Widget::init();
    _ignoreSize = true;
    return true;
}

void Text::setString(const std::string& text) {
    _text = text;
    adaptSize();
}

size_t Text::getStringLength() const {
    return TextMetric::countCharacters(_text);
}

void Text::setFontSize(float size) {
    _fontSize = size;
    adaptSize();
}

void Text::setTextAreaSize(const Size& size) {
    _areaSize = size;
    adaptSize();
}

Size Text::getVirtualRendererSize() const {
    Size measured = TextMetric::measure(_text, _fontSize);
    // Each axis is overridden separately: an area of (100, 0) fixes the width at 100 and keeps the
    // measured height.
    if (_areaSize.width > 0) measured.width = _areaSize.width;
    if (_areaSize.height > 0) measured.height = _areaSize.height;
    return measured;
}

void Text::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    // Switching back on measures at once; switching off keeps the current size.
    adaptSize();
}

void Text::adaptSize() {
    if (_ignoreSize) setContentSize(getVirtualRendererSize());
}

Widget* Text::createCloneInstance() const {
    return Text::create();
}

void Text::copySpecialProperties(const Widget* model) {
    auto* text = dynamic_cast<const Text*>(model);
    if (!text) return;
    _fontName = text->_fontName;
    _fontSize = text->_fontSize;
    _areaSize = text->_areaSize;
    _textColor = text->_textColor;
    _outlineColor = text->_outlineColor;
    _shadowColor = text->_shadowColor;
    _outlineSize = text->_outlineSize;
    _hAlign = text->_hAlign;
    _vAlign = text->_vAlign;
    // Comes last because it measures with the font size and area copied above.
    setString(text->_text);
}

void Text::draw(Renderer& renderer, const DrawState& state) {
    TextStyle style;
    style.font = _fontName;
    style.fontSize = _fontSize;
    style.hAlign = _hAlign;
    style.vAlign = _vAlign;
    style.color = _textColor;
    style.outlineSize = _outlineSize;
    style.outlineColor = _outlineColor;
    renderer.drawText(state, _text, style, _contentSize);
}

}  // namespace engine::ui
