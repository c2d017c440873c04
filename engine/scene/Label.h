#pragma once
#include <string>

#include "engine/scene/Node.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// A text in the scene graph. Its content size follows the text metric (TextMetric.h) unless
// dimensions are set, which then fix it. Anchor point defaults to the middle.
class Label : public Node {
public:
    static Label* create();
    static Label* createWithSystemFont(const std::string& text, const std::string& font,
                                       float fontSize, const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);
    static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize, const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    // Sized from the font file's declared size; still made when the file is missing.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    size_t getStringLength() const;
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return _fontSize; }
    float getRenderingFontSize() const { return _fontSize; }
    void setSystemFontName(const std::string& font) { _fontName = font; }
    const std::string& getSystemFontName() const { return _fontName; }
    const std::string& getBMFontFilePath() const { return _fntFile; }
    void setDimensions(float width, float height);
    Size getDimensions() const { return _dimensions; }
    void setLineHeight(float height);
    float getLineHeight() const { return _lineHeight > 0 ? _lineHeight : _fontSize; }
    void setAlignment(TextHAlignment h) { _hAlign = h; }
    void setAlignment(TextHAlignment h, TextVAlignment v) {
        _hAlign = h;
        _vAlign = v;
    }
    TextHAlignment getHorizontalAlignment() const { return _hAlign; }
    TextVAlignment getVerticalAlignment() const { return _vAlign; }
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }
    // The outline is drawn around the glyphs; the shadow is kept only to be read back.
    void enableOutline(const Color4B& color, int size = -1) {
        _outlineColor = color;
        _outlineSize = size;
    }
    void enableShadow(const Color4B& color = Color4B::BLACK) { _shadowColor = color; }
    void disableEffect() { _outlineSize = 0; }
    int getOutlineSize() const { return _outlineSize; }

    void draw(Renderer& renderer, const DrawState& state) override;
    bool init() override;
    Label() = default;

private:
    void updateContentSize();

    std::string _text, _fontName, _fntFile;
    float _fontSize = 12, _lineHeight = 0;
    Size _dimensions;
    TextHAlignment _hAlign = TextHAlignment::LEFT;
    TextVAlignment _vAlign = TextVAlignment::TOP;
    Color4B _textColor = Color4B::WHITE, _outlineColor, _shadowColor;
    int _outlineSize = 0;
};

}  // namespace engine
