/*
 * Implements a text input field and the keyboard focus shared by all fields. At most one field is
 * attached at a time, held in a single static slot; the static keyboard functions send typed text,
 * deletions and closing to it. Edits change `_text`, adapt the size and then notify the listener,
 * whereas `setString` changes the text without an event. The slot must never outlast its field, so
 * the destructor and `onExit` both clear it.
 */
#include "engine/ui/TextField.h"

#include "engine/renderer/Renderer.h"

#include "engine/scene/TextMetric.h"

namespace engine::ui {

namespace {
// Returns a reference to the slot, so callers both read and assign the attached field through it.
TextField*& attached() {
    static TextField* field = nullptr;  // not owned: cleared when the field goes or leaves
    return field;
}

// The byte length of the first `count` characters of `utf8`.
size_t prefixBytes(const std::string& utf8, size_t count) {
    size_t chars = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a cut never splits a
    // character. For "héy" (4 bytes) and a count of 2 the result is 3, the start of "y"; a count
    // at or beyond the length gives the whole size.
    for (size_t i = 0; i < utf8.size(); ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && chars++ == count) return i;
    return utf8.size();
}
}  // namespace

TextField* TextField::create() {
    return createAutoreleased<TextField>();
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName,
                             float fontSize) {
    TextField* field = create();
    field->_fontName = fontName;
    field->_fontSize = fontSize;
    field->setPlaceHolder(placeholder);
    return field;
}

TextField::~TextField() {
    if (attached() == this) attached() = nullptr;
}

bool TextField::init() {
    Widget::init();
    _ignoreSize = true;
    setTouchEnabled(true);
    return true;
}

void TextField::setPlaceHolder(const std::string& text) {
    _placeholder = text;
    adaptSize();
}

void TextField::setString(const std::string& text) {
    _text = text;
    // The limit is in characters, not bytes, and a negative `_maxLength` means no limit.
    if (_maxLengthEnabled && _maxLength >= 0)
        _text = _text.substr(0, prefixBytes(_text, size_t(_maxLength)));
    adaptSize();
}

size_t TextField::getStringLength() const {
    return TextMetric::countCharacters(_text);
}

void TextField::setFontSize(float size) {
    _fontSize = size;
    adaptSize();
}

Size TextField::getVirtualRendererSize() const {
    // An empty field is measured by its placeholder, the text it then shows.
    const std::string& shown = _text.empty() ? _placeholder : _text;
    return TextMetric::measure(shown, _fontSize);
}

void TextField::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    adaptSize();
}

void TextField::adaptSize() {
    if (_ignoreSize) setContentSize(getVirtualRendererSize());
}

bool TextField::isAttached() const {
    return attached() == this;
}

void TextField::attachWithIME() {
    if (attached() == this) return;
    // The previous field gives up the slot and reports its detachment before this one takes over.
    if (attached()) attached()->detachWithIME();
    attached() = this;
    sendEvent(EventType::ATTACH_WITH_IME);
}

void TextField::detachWithIME() {
    if (attached() != this) return;
    // Emptied before the event, so a listener that asks `isAttached` gets false.
    attached() = nullptr;
    sendEvent(EventType::DETACH_WITH_IME);
}

void TextField::onExit() {
    // Leaving the scene closes the keyboard without an event: the screen that listened is gone.
    if (attached() == this) attached() = nullptr;
    Widget::onExit();
}

void TextField::onTouchEnded(Touch* touch, Event* event) {
    // Keeps the field alive through the base handling and any listeners, as its members are read
    // afterwards.
    RefPtr<TextField> keep(this);
    // Taken before the base call, so that its handling of the touch cannot change the answer.
    bool wasHeld = touch->getID() == _touchId && !_touchCancelled;
    Widget::onTouchEnded(touch, event);
    if (wasHeld && _attachOnTouch && _enabled && hitTest(touch->getLocation())) attachWithIME();
}

void TextField::insertText(const std::string& text) {
    std::string next = _text + text;
    // Cuts the joined text, keeping what still fits: with a limit of 5, "abcd" plus "xyz" becomes
    // "abcdx".
    if (_maxLengthEnabled && _maxLength >= 0)
        next = next.substr(0, prefixBytes(next, size_t(_maxLength)));
    _text = next;
    adaptSize();
    sendEvent(EventType::INSERT_TEXT);
}

void TextField::deleteBackward() {
    if (_text.empty()) return;
    // Erases from the first byte of the last character: "hé" has 2 characters in 3 bytes, so the
    // cut is at byte 1 and both bytes of "é" go.
    _text.erase(prefixBytes(_text, getStringLength() - 1));
    adaptSize();
    sendEvent(EventType::DELETE_BACKWARD);
}

void TextField::sendEvent(EventType type) {
    if (!_eventCallback) return;
    // The listener may release the field or replace the callback, so both are held until it
    // returns.
    RefPtr<TextField> keep(this);
    ccTextFieldCallback callback = _eventCallback;
    callback(this, type);
}

TextField* TextField::getAttachedField() {
    return attached();
}

// False tells the caller that no field was attached to take the text.
bool TextField::typeOnKeyboard(const std::string& text) {
    if (!attached()) return false;
    attached()->insertText(text);
    return true;
}

bool TextField::deleteBackwardOnKeyboard() {
    if (!attached()) return false;
    attached()->deleteBackward();
    return true;
}

bool TextField::closeKeyboard() {
    if (!attached()) return false;
    attached()->detachWithIME();
    return true;
}

Widget* TextField::createCloneInstance() const {
    return TextField::create();
}

void TextField::copySpecialProperties(const Widget* model) {
    auto* field = dynamic_cast<const TextField*>(model);
    if (!field) return;
    _placeholder = field->_placeholder;
    _fontName = field->_fontName;
    _fontSize = field->_fontSize;
    _maxLength = field->_maxLength;
    _maxLengthEnabled = field->_maxLengthEnabled;
    _password = field->_password;
    _attachOnTouch = field->_attachOnTouch;
    _textColor = field->_textColor;
    _placeholderColor = field->_placeholderColor;
    // Set last, so the copied length limit and font size apply to it. The listener and the
    // keyboard attachment stay with the model.
    setString(field->_text);
}

void TextField::draw(Renderer& renderer, const DrawState& state) {
    TextStyle style;
    style.font = _fontName;
    style.fontSize = _fontSize;
    bool empty = _text.empty();
    style.color = empty ? _placeholderColor : _textColor;
    // The placeholder is shown readable even in a password field; typed text gets one asterisk per
    // character, so "hé" shows as two.
    std::string shown = empty       ? _placeholder
                        : _password ? std::string(getStringLength(), '*')
                                    : _text;
    renderer.drawText(state, shown, style, _contentSize);
}

}  // namespace engine::ui
