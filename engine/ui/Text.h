/*
 * Declares a text widget that holds a string with its font, colours, alignment and optional text
 * area. Changes to the string, font size or area go through out-of-line setters that measure
 * again, while colours and alignments are merely stored for the next draw.
 */
#pragma once
#include <string>

#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A text widget. Its content size follows the text metric (TextMetric.h) unless a text area
// size is set or `ignoreContentAdaptWithSize(false)` fixed the size.
class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // Counts characters rather than bytes, so it can be smaller than `getString().size()`.
    size_t getStringLength() const;
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    // Needs no new measurement, because the text metric is given only the string and the font
    // size, not the font name.
    void setFontName(const std::string& name) { _fontName = name; }
    const std::string& getFontName() const { return _fontName; }
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return _areaSize; }
    void setTextHorizontalAlignment(TextHAlignment a) { _hAlign = a; }
    TextHAlignment getTextHorizontalAlignment() const { return _hAlign; }
    void setTextVerticalAlignment(TextVAlignment a) { _vAlign = a; }
    TextVAlignment getTextVerticalAlignment() const { return _vAlign; }
    // The outline is drawn around the glyphs; the shadow is kept only to be read back.
    void enableOutline(const Color4B& color, int size = 1) {
        _outlineColor = color;
        _outlineSize = size;
    }
    void enableShadow(const Color4B& color = Color4B::BLACK) { _shadowColor = color; }
    // Resets only the outline size; both effect colours keep their values.
    void disableEffect() { _outlineSize = 0; }

    Size getVirtualRendererSize() const override;  // the measured text
    void ignoreContentAdaptWithSize(bool ignore) override;
    Kind getKind() const override { return Kind::TEXT; }
    std::string getDescription() const override { return "Label"; }
    void draw(Renderer& renderer, const DrawState& state) override;
    bool init() override;
    Text() = default;

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    // Applies the measured size while the widget follows its content and otherwise does nothing. A
    // new setter that changes what `getVirtualRendererSize` returns has to call it, or the content
    // size goes stale.
    void adaptSize();

private:
    std::string _text, _fontName;
    float _fontSize = 10;
    // An axis at 0 or below is left to the measured text.
    Size _areaSize;
    Color4B _textColor = Color4B::WHITE, _outlineColor, _shadowColor;
    int _outlineSize = 0;
    TextHAlignment _hAlign = TextHAlignment::LEFT;
    TextVAlignment _vAlign = TextVAlignment::TOP;
};

}  // namespace engine::ui
