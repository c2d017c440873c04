#pragma once
#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine::ui {

// An editable text. One text field at a time holds the keyboard: attaching one detaches the
// other. A touch that ends on a touch-enabled field attaches it. The keyboard is the static
// operations below (the director's queued keyboard input, from the desktop window's typing, and
// tests call them): they type into, delete from and close whichever field is attached, firing
// the same events a phone's keyboard would. The rendered text is the string, or the placeholder
// while the string is empty; the content size follows it unless a size was fixed.
class TextField : public Widget {
public:
    enum class EventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    using ccTextFieldCallback = std::function<void(Ref*, EventType)>;

    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName,
                             float fontSize);
    ~TextField() override;

    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return _placeholder; }
    void setPlaceHolderColor(const Color4B& color) { _placeholderColor = color; }
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    size_t getStringLength() const;
    void setMaxLengthEnabled(bool enabled) { _maxLengthEnabled = enabled; }
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    void setMaxLength(int length) { _maxLength = length; }
    int getMaxLength() const { return _maxLength; }
    void setPasswordEnabled(bool enabled) { _password = enabled; }
    bool isPasswordEnabled() const { return _password; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setFontName(const std::string& name) { _fontName = name; }
    const std::string& getFontName() const { return _fontName; }
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }

    void addEventListener(const ccTextFieldCallback& callback) { _eventCallback = callback; }
    // Whether a touch on the field opens the keyboard; on by default.
    void setAttachWithIME(bool attach) { _attachOnTouch = attach; }
    bool getAttachWithIME() const { return _attachOnTouch; }
    void attachWithIME();  // opens the keyboard for this field (ATTACH_WITH_IME)
    void detachWithIME();  // closes it (DETACH_WITH_IME) when this field holds it
    void didNotSelectSelf() { detachWithIME(); }
    bool isAttached() const;

    // The keyboard. Each returns false when no field is attached.
    static TextField* getAttachedField();
    static bool typeOnKeyboard(const std::string& text);  // INSERT_TEXT
    static bool deleteBackwardOnKeyboard();               // DELETE_BACKWARD
    static bool closeKeyboard();                          // DETACH_WITH_IME

    Size getVirtualRendererSize() const override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    Kind getKind() const override { return Kind::TEXT_FIELD; }
    std::string getDescription() const override { return "TextField"; }
    void draw(Renderer& renderer, const DrawState& state) override;
    void onExit() override;
    bool init() override;
    TextField() = default;

protected:
    void onTouchEnded(Touch* touch, Event* event) override;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    void insertText(const std::string& text);
    void deleteBackward();
    void sendEvent(EventType type);
    void adaptSize();

    std::string _text, _placeholder, _fontName;
    float _fontSize = 20;
    int _maxLength = 10;
    bool _maxLengthEnabled = false, _password = false, _attachOnTouch = true;
    Color4B _textColor = Color4B::WHITE, _placeholderColor = Color4B(127, 127, 127, 255);
    ccTextFieldCallback _eventCallback;
};

}  // namespace engine::ui
