/*
 * Holds a text with its style and keeps the node's content size in step with the text metric.
 * Setters that change the text, font size, line height or dimensions measure again at once, while
 * the others only store a value for the next draw. Drawing hands the text to the renderer as a
 * bitmap font text if a font description file was given, and otherwise as a styled text.
 */
#include "engine/scene/Label.h"

#include "engine/renderer/Renderer.h"
#include "engine/scene/TextMetric.h"

namespace engine {

Label* Label::create() {
    return createAutoreleased<Label>();
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign,
                                   TextVAlignment vAlign) {
    // The fields are set directly and setString comes last, so the size is measured once, with
    // every value in place.
    Label* label = create();
    label->_fontName = font;
    label->_fontSize = fontSize;
    label->_dimensions = dimensions;
    label->setAlignment(hAlign, vAlign);
    label->setString(text);
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createWithSystemFont(text, fontFile, fontSize, dimensions, hAlign, vAlign);
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text) {
    TextMetric::BitmapFont font = TextMetric::bitmapFont(fntFile);
    Label* label = create();
    // A non-empty file name is what makes draw take the bitmap path.
    label->_fntFile = fntFile;
    label->_fontSize = font.size;
    label->_lineHeight = font.lineHeight;
    label->setString(text);
    return label;
}

bool Label::init() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

void Label::setString(const std::string& text) {
    _text = text;
    updateContentSize();
}

// Counts characters as the metric does, so the result matches the number of cells TextDrawer gives
// the text.
size_t Label::getStringLength() const {
    return TextMetric::countCharacters(_text);
}

void Label::setSystemFontSize(float size) {
    _fontSize = size;
    updateContentSize();
}

void Label::setDimensions(float width, float height) {
    _dimensions = Size(width, height);
    updateContentSize();
}

void Label::setLineHeight(float height) {
    _lineHeight = height;
    updateContentSize();
}

// Must run after any change to a value read here. The font name and alignment are not among them,
// so their setters skip it.
void Label::updateContentSize() {
    Size measured = TextMetric::measure(_text, _fontSize, _lineHeight);
    // A fixed width or height wins over the metric, each on its own.
    if (_dimensions.width > 0) measured.width = _dimensions.width;
    // Dimensions of 100 by 0 fix the width at 100 and leave the height to the metric.
    if (_dimensions.height > 0) measured.height = _dimensions.height;
    setContentSize(measured);
}

// The content size serves as the box to align within. Bitmap texts are passed without the
// alignment, text colour and outline.
void Label::draw(Renderer& renderer, const DrawState& state) {
    if (!_fntFile.empty()) {
        renderer.drawBitmapText(state, _text, _fntFile, _contentSize);
        return;
    }
    TextStyle style;
    style.font = _fontName;
    style.fontSize = _fontSize;
    // Zero is passed on as it is; TextDrawer then uses the font size, as getLineHeight does.
    style.lineHeight = _lineHeight;
    style.hAlign = _hAlign;
    style.vAlign = _vAlign;
    style.color = _textColor;
    style.outlineSize = _outlineSize;
    style.outlineColor = _outlineColor;
    renderer.drawText(state, _text, style, _contentSize);
}

}  // namespace engine
