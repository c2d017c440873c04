#pragma once
#include <string>

#include "engine/ui/Widget.h"

namespace engine::ui {

// A text in a bitmap font. Sized by the text metric at the font file's declared size and line
// height (32 when the file cannot be read).
class TextBMFont : public Widget {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);

    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return _fntFile; }
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    size_t getStringLength() const;

    Size getVirtualRendererSize() const override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    Kind getKind() const override { return Kind::TEXT_BMFONT; }
    std::string getDescription() const override { return "TextBMFont"; }
    void draw(Renderer& renderer, const DrawState& state) override;
    bool init() override;
    TextBMFont() = default;

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    void adaptSize();
    std::string _text, _fntFile;
    float _fontSize = 32, _lineHeight = 32;
};

}  // namespace engine::ui
