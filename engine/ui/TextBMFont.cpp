/*
 * Implements a text widget drawn with a bitmap font. Choosing a font file looks up its size and
 * line height once and caches them, and later measurements of the string use those cached values.
 * As long as `_ignoreSize` is on, a new font or string also updates the content size.
 */
#include "engine/ui/TextBMFont.h"

#include "engine/renderer/Renderer.h"

#include "engine/scene/TextMetric.h"

namespace engine::ui {

TextBMFont* TextBMFont::create() {
    return createAutoreleased<TextBMFont>();
}

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* widget = create();
    widget->setFntFile(fntFile);
    widget->setString(text);
    return widget;
}

bool TextBMFont::init() {
    Widget::init();
    _ignoreSize = true;
    return true;
}

void TextBMFont::setFntFile(const std::string& fntFile) {
    _fntFile = fntFile;
    // The only place where the font's metrics are looked up; `_fontSize` and `_lineHeight` must
    // change together with `_fntFile`.
    TextMetric::BitmapFont font = TextMetric::bitmapFont(fntFile);
    _fontSize = font.size;
    _lineHeight = font.lineHeight;
    adaptSize();
}

void TextBMFont::setString(const std::string& text) {
    _text = text;
    adaptSize();
}

size_t TextBMFont::getStringLength() const {
    return TextMetric::countCharacters(_text);
}

Size TextBMFont::getVirtualRendererSize() const {
    return TextMetric::measure(_text, _fontSize, _lineHeight);
}

void TextBMFont::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    adaptSize();
}

void TextBMFont::adaptSize() {
    if (_ignoreSize) setContentSize(getVirtualRendererSize());
}

Widget* TextBMFont::createCloneInstance() const {
    return TextBMFont::create();
}

void TextBMFont::copySpecialProperties(const Widget* model) {
    auto* text = dynamic_cast<const TextBMFont*>(model);
    if (!text) return;
    // Takes the cached metrics along with the file name, so cloning needs no second lookup;
    // `setString` then measures with them.
    _fntFile = text->_fntFile;
    _fontSize = text->_fontSize;
    _lineHeight = text->_lineHeight;
    setString(text->_text);
}

void TextBMFont::draw(Renderer& renderer, const DrawState& state) {
    renderer.drawBitmapText(state, _text, _fntFile, _contentSize);
}

}  // namespace engine::ui
