/*
 * Parses a JSON layout document and turns its "root" object into a tree of nodes, or its
 * "timeline" object into a timeline that can be cloned. Members are read through a Reader, which
 * keeps the first error it meets, so the code can read several optional members in a row and test
 * for failure once at the end. Builder walks the tree from parent to children, making each node,
 * applying the shared members and then attaching what lies beneath it. Sprite sheets must be
 * registered before the tree is built, since pictures may name frames from them. Parsed timelines
 * stay in a cache for the life of the process, and callers receive copies.
 */
#include "engine/layout/LayoutReader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/TextField.h"

namespace engine {

namespace {
using JValue = rapidjson::Value;
constexpr int FORMAT_VERSION = 1;
// The root is depth 0, so a node at depth 64 is still built and one at depth 65 is refused.
constexpr int MAX_DEPTH = 64;  // deeper trees are refused rather than risking the stack

// Reads members with their types checked. An absent member leaves the output alone and
// answers false; a member of the wrong type records the first error and answers false.
class Reader {
public:
    explicit Reader(std::string file) : _file(std::move(file)) {}

    // The error text doubles as the failure state: empty means that nothing has gone wrong so far.
    bool failed() const { return !_error.empty(); }
    // Later errors are dropped, so the report names the first cause even when the caller reads on
    // after a bad member.
    void fail(const std::string& where, const std::string& what) {
        if (_error.empty()) _error = where + ": " + what;
    }
    void report() const { logError("layout %s: %s", _file.c_str(), _error.c_str()); }

    // The value passed in must be a JSON object, as FindMember requires. When a key occurs twice,
    // the first one is found. The pointer refers into the parsed document and is valid no longer
    // than the document is.
    const JValue* member(const JValue& obj, const char* key) const {
        auto it = obj.FindMember(key);
        return it == obj.MemberEnd() ? nullptr : &it->value;
    }

    // An empty text counts as present and answers true, so callers that need a real name have to
    // test for emptiness themselves.
    bool string(const JValue& obj, const char* key, const std::string& at, std::string& out) {
        const JValue* v = member(obj, key);
        if (!v) return false;
        if (!v->IsString()) return wrong(at, key, "a string");
        // The length is passed along so that a text with an escaped null character inside is
        // copied whole.
        out.assign(v->GetString(), v->GetStringLength());
        return true;
    }

    // Whole numbers are accepted as well as fractions. The output keeps its old value on false,
    // which lets callers preload a default and ignore the answer.
    bool number(const JValue& obj, const char* key, const std::string& at, float& out) {
        const JValue* v = member(obj, key);
        if (!v) return false;
        if (!v->IsNumber() || !std::isfinite(v->GetDouble())) return wrong(at, key, "a number");
        out = static_cast<float>(v->GetDouble());
        return true;
    }

    bool integer(const JValue& obj, const char* key, const std::string& at, int& out) {
        const JValue* v = member(obj, key);
        if (!v) return false;
        // IsInt depends on how the number was written and on its range: 3 passes, while 3.0 and
        // values beyond 32 bits are errors.
        if (!v->IsInt()) return wrong(at, key, "an integer");
        out = v->GetInt();
        return true;
    }

    bool flag(const JValue& obj, const char* key, const std::string& at, bool& out) {
        const JValue* v = member(obj, key);
        if (!v) return false;
        if (!v->IsBool()) return wrong(at, key, "true or false");
        out = v->GetBool();
        return true;
    }

    // Goes through integer() and then checks the range before narrowing, so 256 is reported
    // instead of wrapping round to 0.
    bool byte(const JValue& obj, const char* key, const std::string& at, uint8_t& out) {
        int value = 0;
        if (!integer(obj, key, at, value)) return false;
        if (value < 0 || value > 255) return wrong(at, key, "an integer from 0 to 255");
        out = static_cast<uint8_t>(value);
        return true;
    }

    // The size is tested before the elements are touched, because indexing past the end of a
    // rapidjson array is not allowed.
    static bool isPair(const JValue& v) {
        return v.IsArray() && v.Size() == 2 && v[0].IsNumber() && v[1].IsNumber() &&
               std::isfinite(v[0].GetDouble()) && std::isfinite(v[1].GetDouble());
    }

    bool pair(const JValue& obj, const char* key, const std::string& at, Vec2& out) {
        const JValue* v = member(obj, key);
        if (!v) return false;
        if (!isPair(*v)) return wrong(at, key, "a list of two numbers");
        out = Vec2(float(v->GetArray()[0].GetDouble()), float(v->GetArray()[1].GetDouble()));
        return true;
    }

    // Reads into a local pair first, so a negative width or height leaves the caller's size as it
    // was.
    bool size(const JValue& obj, const char* key, const std::string& at, Size& out) {
        Vec2 p;
        if (!pair(obj, key, at, p)) return false;
        if (p.x < 0 || p.y < 0) return wrong(at, key, "a size that is not negative");
        out = Size(p.x, p.y);
        return true;
    }

    // A number (both axes) or a list of two numbers.
    bool scale(const JValue& obj, const char* key, const std::string& at, Vec2& out) {
        // With 2 the result is (2, 2), and with [1, 0.5] it is (1, 0.5). Whatever is not a number
        // goes on to pair(), which also words the error.
        const JValue* v = member(obj, key);
        if (!v) return false;
        if (v->IsNumber() && std::isfinite(v->GetDouble())) {
            out = Vec2(float(v->GetDouble()), float(v->GetDouble()));
            return true;
        }
        return pair(obj, key, at, out);
    }

    // A list of three gets alpha 255, so [255, 128, 0] is fully opaque. A fourth entry is an error
    // unless withAlpha is set, instead of being silently ignored.
    bool color(const JValue& obj, const char* key, const std::string& at, Color4B& out,
               bool withAlpha) {
        const JValue* v = member(obj, key);
        if (!v) return false;
        // The loop below runs only while ok holds, so a value that is not a list, or has the wrong
        // length, is never indexed.
        bool ok = v->IsArray() && (v->Size() == 3 || (withAlpha && v->Size() == 4));
        for (rapidjson::SizeType i = 0; ok && i < v->Size(); ++i)
            ok = (*v)[i].IsInt() && (*v)[i].GetInt() >= 0 && (*v)[i].GetInt() <= 255;
        if (!ok)
            return wrong(at, key,
                         withAlpha ? "a list of 3 or 4 integers from 0 to 255"
                                   : "a list of 3 integers from 0 to 255");
        const auto& a = v->GetArray();
        out = Color4B(uint8_t(a[0].GetInt()), uint8_t(a[1].GetInt()), uint8_t(a[2].GetInt()),
                      a.Size() == 4 ? uint8_t(a[3].GetInt()) : 255);
        return true;
    }

    // Null stands for both an absent member and one of the wrong type. A caller for which the
    // member is required checks failed() to tell them apart before adding its own "missing" error.
    const JValue* array(const JValue& obj, const char* key, const std::string& at) {
        const JValue* v = member(obj, key);
        if (!v) return nullptr;
        if (!v->IsArray()) {
            wrong(at, key, "a list");
            return nullptr;
        }
        return v;
    }

    const JValue* object(const JValue& obj, const char* key, const std::string& at) {
        const JValue* v = member(obj, key);
        if (!v) return nullptr;
        if (!v->IsObject()) {
            wrong(at, key, "an object");
            return nullptr;
        }
        return v;
    }

    // One of `names` (the position is the answer), or -1.
    int choice(const JValue& obj, const char* key, const std::string& at,
               std::initializer_list<const char*> names) {
        // An absent member gives -1 without an error, an unknown text gives -1 with one. With
        // {"left", "center", "right"}, "right" gives 2. Several callers cast the position straight
        // to an enum, so the order of the names is part of the contract.
        std::string text;
        if (!string(obj, key, at, text)) return -1;
        int i = 0;
        for (const char* n : names) {
            if (text == n) return i;
            ++i;
        }
        fail(at + "." + key, "unknown value \"" + text + "\"");
        return -1;
    }

private:
    // Returns false so that a typed getter can record the error and leave in one statement.
    bool wrong(const std::string& at, const char* key, const char* expected) {
        fail(at + "." + key, std::string("expected ") + expected);
        return false;
    }

    std::string _file;
    // Holds "where: what" of the first failure.
    std::string _error;
};

bool parseDocument(Reader& reader, const Data& bytes, rapidjson::Document& doc) {
    // The iterative parser keeps its state on the heap instead of recursing, so deeply nested
    // input cannot exhaust the call stack here, before the depth limit of the builder comes into
    // play. The length is passed because the bytes need not end in a null.
    doc.Parse<rapidjson::kParseIterativeFlag>(reinterpret_cast<const char*>(bytes.data()),
                                              bytes.size());
    if (doc.HasParseError()) {
        reader.fail("offset " + std::to_string(doc.GetErrorOffset()),
                    std::string("bad JSON: ") + rapidjson::GetParseError_En(doc.GetParseError()));
        return false;
    }
    if (!doc.IsObject()) {
        reader.fail("document", "expected an object");
        return false;
    }
    // A document without "version" is taken as the supported one. A version of the wrong type
    // makes integer() answer false but leaves an error behind, which the return below picks up.
    int version = FORMAT_VERSION;
    if (reader.integer(doc, "version", "document", version) && version != FORMAT_VERSION)
        reader.fail("document.version", "unsupported version " + std::to_string(version));
    return !reader.failed();
}

// The picture named by `<prefix>image` (a file) or `<prefix>frame` (a sprite frame).
bool picture(Reader& r, const JValue& obj, const std::string& prefix, const std::string& at,
             std::string& name, ui::TextureResType& type) {
    // An empty prefix looks for "image", and "pressed" looks for "pressedImage". The file is tried
    // first, so it wins when both members are given. The joined key is a temporary that lasts
    // until the call returns, which is long enough for the lookup.
    if (r.string(obj, (prefix + (prefix.empty() ? "image" : "Image")).c_str(), at, name)) {
        type = ui::TextureResType::LOCAL;
        return true;
    }
    if (r.string(obj, (prefix + (prefix.empty() ? "frame" : "Frame")).c_str(), at, name)) {
        // The type tells the loaders to look the name up among the registered sprite frames
        // instead of opening a file.
        type = ui::TextureResType::PLIST;
        return true;
    }
    return false;
}

// Takes the position answered by choice() for left, center, right. Values other than 1 and 2 give
// left.
TextHAlignment hAlignment(int choice) {
    return choice == 1   ? TextHAlignment::CENTER
           : choice == 2 ? TextHAlignment::RIGHT
                         : TextHAlignment::LEFT;
}

class Builder {
public:
    explicit Builder(Reader& reader) : r(reader) {}

    // Recurses once per tree level. A null result means that the reader holds an error, and it
    // passes up through every level, so one bad node refuses the whole tree. The path grows on the
    // way down, for example "root.children[2].children[0]", and appears in the error.
    Node* build(const JValue& obj, const std::string& at, int depth) {
        if (!obj.IsObject()) {
            r.fail(at, "expected an object");
            return nullptr;
        }
        if (depth > MAX_DEPTH) {
            r.fail(at, "nested too deep");
            return nullptr;
        }
        std::string type = "Node";
        // The type stays "Node" when the member is absent. One of the wrong type must stop here,
        // or the default would be built in its place.
        r.string(obj, "type", at, type);
        if (r.failed()) return nullptr;
        bool content = false;  // the size follows the text or picture unless "autoSize" is false
        Node* node = make(type, obj, at, content);
        if (!node || r.failed()) {
            // make() answers null without recording an error for a type it does not know, so the
            // message is added here, where an earlier and more precise error can be kept.
            if (!r.failed()) r.fail(at + ".type", "unknown node type \"" + type + "\"");
            return nullptr;
        }
        // The common members are set before the children are attached, so a container already has
        // its own size and settings when they arrive.
        applyCommon(node, obj, at, content);
        if (const JValue* children = r.array(obj, "children", at)) {
            int i = 0;
            for (const JValue& c : children->GetArray()) {
                Node* child = build(c, at + ".children[" + std::to_string(i++) + "]", depth + 1);
                // The child has already recorded why it failed, so nothing is added here.
                if (!child) return nullptr;
                attach(node, child);
            }
        }
        // Members of a wrong type were only noted while reading on, so this is where they turn
        // into a failure.
        return r.failed() ? nullptr : node;
    }

private:
    // Creates the node and applies the members that belong to its type; applyCommon() handles the
    // shared ones. content is set for types that take their size from a text or picture, and it
    // decides later whether "size" is used.
    Node* make(const std::string& type, const JValue& obj, const std::string& at, bool& content) {
        std::string text, name;
        ui::TextureResType res = ui::TextureResType::LOCAL;
        float fontSize = 0;
        if (type == "Node") return Node::create();
        if (type == "Sprite") {
            content = true;
            Sprite* sprite = Sprite::create();
            if (picture(r, obj, "", at, name, res)) {
                bool ok = res == ui::TextureResType::PLIST ? sprite->setSpriteFrame(name)
                                                           : sprite->setTexture(name);
                // A picture that cannot be found is not a layout error: the node is kept, so that
                // its place in the tree and its children survive.
                if (!ok) logWarning("layout: picture %s missing, sprite left blank", name.c_str());
            }
            bool flip = false;
            if (r.flag(obj, "flipX", at, flip)) sprite->setFlippedX(flip);
            if (r.flag(obj, "flipY", at, flip)) sprite->setFlippedY(flip);
            return sprite;
        }
        if (type == "Label") {
            content = true;
            r.string(obj, "text", at, text);
            // A "fnt" decides the kind of label at once, so font, size, alignment and text colour
            // are read only for labels with a system font.
            if (r.string(obj, "fnt", at, name)) return Label::createWithBMFont(name, text);
            // The default has to be in place before the read, as number() leaves it untouched when
            // the member is absent.
            fontSize = 20;
            r.number(obj, "fontSize", at, fontSize);
            r.string(obj, "font", at, name);
            Label* label = Label::createWithSystemFont(text, name, fontSize);
            // An alignment that is not given yields -1, and the label then keeps the one it was
            // created with.
            int align = r.choice(obj, "hAlign", at, {"left", "center", "right"});
            if (align >= 0) label->setAlignment(hAlignment(align));
            Color4B c;
            if (r.color(obj, "textColor", at, c, true)) label->setTextColor(c);
            return label;
        }
        if (type == "Panel") {
            ui::Layout* panel = ui::Layout::create();
            applyPanel(panel, obj, at);
            return panel;
        }
        if (type == "Button") {
            content = true;
            ui::Button* button = ui::Button::create();
            // Each state is loaded only if its own picture is named. name and res are reused from
            // one call to the next, which works because they are read only after picture() has
            // just filled them.
            if (picture(r, obj, "", at, name, res)) button->loadTextureNormal(name, res);
            if (picture(r, obj, "pressed", at, name, res)) button->loadTexturePressed(name, res);
            if (picture(r, obj, "disabled", at, name, res)) button->loadTextureDisabled(name, res);
            if (r.string(obj, "title", at, text)) button->setTitleText(text);
            if (r.number(obj, "titleFontSize", at, fontSize)) button->setTitleFontSize(fontSize);
            Color4B c;
            // Alpha is refused for titles because the colour is cut down to three channels below.
            if (r.color(obj, "titleColor", at, c, false))
                button->setTitleColor(Color3B(c.r, c.g, c.b));
            return button;
        }
        if (type == "Text") {
            content = true;
            fontSize = 20;
            r.string(obj, "text", at, text);
            r.number(obj, "fontSize", at, fontSize);
            r.string(obj, "font", at, name);
            ui::Text* label = ui::Text::create(text, name, fontSize);
            int align = r.choice(obj, "hAlign", at, {"left", "center", "right"});
            if (align >= 0) label->setTextHorizontalAlignment(hAlignment(align));
            Color4B c;
            if (r.color(obj, "textColor", at, c, true)) label->setTextColor(c);
            return label;
        }
        if (type == "TextBMFont") {
            content = true;
            r.string(obj, "text", at, text);
            r.string(obj, "fnt", at, name);
            return ui::TextBMFont::create(text, name);
        }
        if (type == "ImageView") {
            content = true;
            ui::ImageView* image = ui::ImageView::create();
            if (picture(r, obj, "", at, name, res)) image->loadTexture(name, res);
            bool scale9 = false;
            if (r.flag(obj, "scale9", at, scale9)) image->setScale9Enabled(scale9);
            return image;
        }
        if (type == "TextField") {
            content = true;
            fontSize = 20;
            std::string placeholder;
            r.string(obj, "placeholder", at, placeholder);
            r.number(obj, "fontSize", at, fontSize);
            r.string(obj, "font", at, name);
            ui::TextField* field = ui::TextField::create(placeholder, name, fontSize);
            // The length limit is switched on only when the member is present, so a field without
            // one is left as it was created. The limit and the password mode are applied before
            // the starting text.
            int maxLength = 0;
            if (r.integer(obj, "maxLength", at, maxLength)) {
                field->setMaxLengthEnabled(true);
                field->setMaxLength(maxLength);
            }
            bool password = false;
            if (r.flag(obj, "password", at, password)) field->setPasswordEnabled(password);
            if (r.string(obj, "text", at, text)) field->setString(text);
            return field;
        }
        if (type == "LoadingBar") {
            content = true;
            ui::LoadingBar* bar = ui::LoadingBar::create();
            if (picture(r, obj, "", at, name, res)) bar->loadTexture(name, res);
            float percent = 100;
            if (r.number(obj, "percent", at, percent)) bar->setPercent(percent);
            int dir = r.choice(obj, "barDirection", at, {"left", "right"});
            // Only "right" needs a call; "left" keeps the direction the bar was created with.
            if (dir == 1) bar->setDirection(ui::LoadingBar::Direction::RIGHT);
            return bar;
        }
        // The scrolling views share one path, since each of them can be passed as a ScrollView.
        // They leave content false, so their "size" is applied without asking for "autoSize":
        // false.
        if (type == "ScrollView") return scrollable(ui::ScrollView::create(), obj, at);
        if (type == "ListView") return scrollable(ui::ListView::create(), obj, at);
        if (type == "PageView") return scrollable(ui::PageView::create(), obj, at);
        return nullptr;
    }

    // Serves plain panels and, by way of scrollable(), the scrolling views, so a member added here
    // is understood by all of them.
    void applyPanel(ui::Layout* panel, const JValue& obj, const std::string& at) {
        Color4B c;
        if (r.color(obj, "backgroundColor", at, c, false)) {
            // The solid type is set only when a colour is given; a panel without one keeps the
            // background type it was created with.
            panel->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
            panel->setBackGroundColor(Color3B(c.r, c.g, c.b));
        }
        uint8_t opacity = 255;
        if (r.byte(obj, "backgroundOpacity", at, opacity))
            panel->setBackGroundColorOpacity(opacity);
        std::string name;
        ui::TextureResType res = ui::TextureResType::LOCAL;
        if (picture(r, obj, "", at, name, res)) panel->setBackGroundImage(name, res);
        bool clip = false;
        if (r.flag(obj, "clipping", at, clip)) panel->setClippingEnabled(clip);
        // "absolute" is accepted so that a file can spell it out, but it makes no call and leaves
        // the panel's initial layout type.
        int type = r.choice(obj, "layoutType", at, {"absolute", "vertical", "horizontal"});
        if (type == 1) panel->setLayoutType(ui::Layout::Type::VERTICAL);
        if (type == 2) panel->setLayoutType(ui::Layout::Type::HORIZONTAL);
    }

    Node* scrollable(ui::ScrollView* view, const JValue& obj, const std::string& at) {
        applyPanel(view, obj, at);
        int dir = r.choice(obj, "direction", at, {"none", "vertical", "horizontal", "both"});
        // The cast relies on the enum being numbered in the order of the names above: "none" is 0
        // and "both" is 3. Reordering either side would silently change the meaning of existing
        // files.
        if (dir >= 0) view->setDirection(static_cast<ui::ScrollView::Direction>(dir));
        bool on = false;
        if (r.flag(obj, "bounce", at, on)) view->setBounceEnabled(on);
        // Margin and gravity are read only for list views; on other scrolling views these members
        // are neither applied nor checked.
        if (auto* list = dynamic_cast<ui::ListView*>(view)) {
            float margin = 0;
            if (r.number(obj, "itemsMargin", at, margin)) list->setItemsMargin(margin);
            int g =
                r.choice(obj, "gravity", at,
                         {"left", "right", "centerHorizontal", "top", "bottom", "centerVertical"});
            // The position becomes the enum value here too, so "top" must stay the fourth name as
            // long as Gravity has it at 3.
            if (g >= 0) list->setGravity(static_cast<ui::ListView::Gravity>(g));
        }
        return view;
    }

    // Applies a member only when the file has it, so whatever make() or the node's own defaults
    // have set is otherwise left alone. It returns nothing: a wrong type is recorded in the
    // reader, and build() checks for that afterwards.
    void applyCommon(Node* node, const JValue& obj, const std::string& at, bool content) {
        std::string name;
        if (r.string(obj, "name", at, name)) node->setName(name);
        int tag = 0;
        if (r.integer(obj, "tag", at, tag)) node->setTag(tag);
        int z = 0;
        if (r.integer(obj, "zOrder", at, z)) node->setLocalZOrder(z);
        Vec2 v;
        if (r.pair(obj, "anchor", at, v)) node->setAnchorPoint(v);
        Size size;
        bool autoSize = true;
        r.flag(obj, "autoSize", at, autoSize);
        // The size is read first, so it is checked even when it is not used. For a text or picture
        // it takes effect only with "autoSize": false; a Node or Panel uses it in any case.
        if (r.size(obj, "size", at, size) && (!content || !autoSize)) setSize(node, size);
        if (r.pair(obj, "position", at, v)) node->setPosition(v);
        if (r.scale(obj, "scale", at, v)) node->setScale(v.x, v.y);
        float rotation = 0;
        if (r.number(obj, "rotation", at, rotation)) node->setRotation(rotation);
        // One variable serves all the flags below. Its leftover value does no harm, because it is
        // used only where the read has just answered true.
        bool flag = true;
        if (r.flag(obj, "visible", at, flag)) node->setVisible(flag);
        uint8_t opacity = 255;
        if (r.byte(obj, "opacity", at, opacity)) node->setOpacity(opacity);
        Color4B c;
        if (r.color(obj, "color", at, c, false)) node->setColor(Color3B(c.r, c.g, c.b));
        if (r.flag(obj, "cascadeOpacity", at, flag)) node->setCascadeOpacityEnabled(flag);
        if (r.flag(obj, "cascadeColor", at, flag)) node->setCascadeColorEnabled(flag);
        // These members exist for widgets alone. On a plain Node, Sprite or Label they are skipped
        // without an error.
        if (auto* widget = dynamic_cast<ui::Widget*>(node)) {
            if (r.flag(obj, "enabled", at, flag)) widget->setEnabled(flag);
            if (r.flag(obj, "touchEnabled", at, flag)) widget->setTouchEnabled(flag);
            if (r.flag(obj, "swallowTouches", at, flag)) widget->setSwallowTouches(flag);
        }
        if (auto* view = dynamic_cast<ui::ScrollView*>(node))
            if (r.size(obj, "innerSize", at, size)) view->setInnerContainerSize(size);
    }

    static void setSize(Node* node, const Size& size) {
        // A widget must first stop following the size of its content, so that the explicit size is
        // the one that counts.
        if (auto* widget = dynamic_cast<ui::Widget*>(node))
            widget->ignoreContentAdaptWithSize(false);
        // A Label is given the box its text is laid out in, not just a content size.
        if (auto* label = dynamic_cast<Label*>(node))
            label->setDimensions(size.width, size.height);
        else
            node->setContentSize(size);
    }

    // Pages and list items must go in through the container's own call, which accepts widgets
    // only. A child that is not a widget, such as a Sprite in a list, becomes an ordinary child
    // instead. Pages are tested first, so a view that is both kinds would take addPage().
    static void attach(Node* parent, Node* child) {
        auto* widget = dynamic_cast<ui::Widget*>(child);
        if (auto* pages = dynamic_cast<ui::PageView*>(parent); pages && widget)
            pages->addPage(widget);
        else if (auto* list = dynamic_cast<ui::ListView*>(parent); list && widget)
            list->pushBackCustomItem(widget);
        else
            parent->addChild(child);
    }

    // Held by reference, so the reader has to outlive the builder, and errors from every level end
    // up in one place.
    Reader& r;
};

// Reads one key into the x and y that all properties share: pairs fill both, while single values
// use x alone. A false answer always leaves an error in the reader, so callers can just return.
bool readTrackKey(Reader& r, const JValue& key, TimelineTrack::Property property,
                  const std::string& at, TimelineKeyframe& out) {
    if (!key.IsObject()) {
        r.fail(at, "expected an object");
        return false;
    }
    if (!r.integer(key, "frame", at, out.frame) || out.frame < 0) {
        // A missing or negative frame gets its message here, whereas a wrong type has already been
        // reported by integer().
        if (!r.failed()) r.fail(at + ".frame", "expected a frame number from 0");
        return false;
    }
    // Optional: without it the keyframe keeps its own default for tweening.
    r.flag(key, "tween", at, out.tween);
    bool ok = false;
    Vec2 v;
    switch (property) {
        case TimelineTrack::Property::POSITION:
            ok = r.pair(key, "value", at, v);
            break;
        case TimelineTrack::Property::SCALE:
            ok = r.scale(key, "value", at, v);
            break;
        case TimelineTrack::Property::ROTATION:
        case TimelineTrack::Property::OPACITY:
            ok = r.number(key, "value", at, v.x);
            break;
        case TimelineTrack::Property::VISIBLE: {
            bool visible = true;
            ok = r.flag(key, "value", at, visible);
            // Visibility is stored as 1 or 0, and playback treats any x other than 0 as visible.
            v.x = visible ? 1.0f : 0.0f;
            break;
        }
    }
    if (!ok) {
        if (!r.failed()) r.fail(at + ".value", "missing");
        return false;
    }
    out.x = v.x;
    out.y = v.y;
    return true;
}

// Fills the timeline as it reads, so after a false answer it may hold part of the content and must
// be thrown away. Each list is optional, and an object with none of them gives an empty timeline.
bool readTimeline(Reader& r, const JValue& obj, Timeline* timeline) {
    const std::string at = "timeline";
    float speed = 1;
    if (r.number(obj, "speed", at, speed)) timeline->setTimeSpeed(speed);
    if (const JValue* list = r.array(obj, "animations", at)) {
        int i = 0;
        for (const JValue& a : list->GetArray()) {
            std::string where = at + ".animations[" + std::to_string(i++) + "]";
            AnimationInfo info;
            if (!a.IsObject()) {
                r.fail(where, "expected an object");
                return false;
            }
            // An empty name is refused like a missing one, because animations are looked up by
            // name and the timeline ignores those without one.
            if (!r.string(a, "name", where, info.name) || info.name.empty()) {
                if (!r.failed()) r.fail(where + ".name", "missing");
                return false;
            }
            if (!r.integer(a, "start", where, info.startIndex) ||
                !r.integer(a, "end", where, info.endIndex)) {
                if (!r.failed()) r.fail(where, "needs \"start\" and \"end\" frames");
                return false;
            }
            // A single frame is a valid range, so start 5 with end 5 passes and start 5 with end 4
            // does not.
            if (info.startIndex < 0 || info.endIndex < info.startIndex) {
                r.fail(where, "needs 0 <= start <= end");
                return false;
            }
            timeline->addAnimationInfo(info);
        }
    }
    if (const JValue* list = r.array(obj, "tracks", at)) {
        int i = 0;
        for (const JValue& t : list->GetArray()) {
            std::string where = at + ".tracks[" + std::to_string(i++) + "]";
            if (!t.IsObject()) {
                r.fail(where, "expected an object");
                return false;
            }
            TimelineTrack track;
            // Without "node" the track drives the node that the timeline itself runs on.
            r.string(t, "node", where, track.node);
            int p = r.choice(t, "property", where,
                             {"position", "scale", "rotation", "opacity", "visible"});
            if (p < 0) {
                if (!r.failed()) r.fail(where + ".property", "missing");
                return false;
            }
            // The names above must follow the order of the Property enum, because the position is
            // cast to it.
            track.property = static_cast<TimelineTrack::Property>(p);
            // The list must be there but may be empty; a track without keys changes nothing during
            // playback.
            const JValue* keys = r.array(t, "keys", where);
            if (!keys) {
                if (!r.failed()) r.fail(where + ".keys", "missing");
                return false;
            }
            int k = 0;
            for (const JValue& key : keys->GetArray()) {
                TimelineKeyframe frame;
                if (!readTrackKey(r, key, track.property,
                                  where + ".keys[" + std::to_string(k++) + "]", frame))
                    return false;
                track.keys.push_back(frame);
            }
            timeline->addTrack(track);
        }
    }
    if (const JValue* list = r.array(obj, "events", at)) {
        int i = 0;
        for (const JValue& e : list->GetArray()) {
            std::string where = at + ".events[" + std::to_string(i++) + "]";
            if (!e.IsObject()) {
                r.fail(where, "expected an object");
                return false;
            }
            // "frame" and "event" are both required, while "node" may be left out. The texts are
            // declared inside the loop so that nothing carries over from the event before.
            int frame = -1;
            std::string event, node;
            if (!r.integer(e, "frame", where, frame) || frame < 0 ||
                !r.string(e, "event", where, event)) {
                if (!r.failed()) r.fail(where, "needs a \"frame\" from 0 and an \"event\"");
                return false;
            }
            r.string(e, "node", where, node);
            timeline->addFrameEvent(frame, event, node);
        }
    }
    int duration = 0;
    if (r.integer(obj, "duration", at, duration))
        timeline->setDuration(std::max(duration, timeline->getDuration()));
    return !r.failed();
}

void registerSpriteSheets(Reader& r, const rapidjson::Document& doc) {
    const JValue* sheets = r.array(doc, "spriteSheets", "document");
    if (!sheets) return;
    // The whole list is checked before the first sheet is loaded, so a bad entry in the middle
    // does not leave some sheets registered and others not.
    for (const JValue& s : sheets->GetArray()) {
        if (!s.IsString()) {
            r.fail("document.spriteSheets", "expected a list of texts");
            return;
        }
    }
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (const JValue& s : sheets->GetArray()) {
        std::string sheet(s.GetString(), s.GetStringLength());
        // Layouts often share sheets, and the check avoids loading one again for each layout
        // built.
        if (!frames->isSpriteFramesWithFileLoaded(sheet)) frames->addSpriteFramesWithFile(sheet);
    }
}

struct CachedTimeline {
    // Hash of the bytes the timeline was parsed from; a different one means that the content under
    // this name has changed.
    size_t hash = 0;
    // The reference keeps the parsed timeline alive after the autorelease pool lets go of it.
    RefPtr<Timeline> timeline;
};

std::unordered_map<std::string, CachedTimeline>& timelineCache() {
    // Built on first use, so it does not depend on the order in which globals are initialised.
    static std::unordered_map<std::string, CachedTimeline> cache;
    return cache;
}

// Hashes the bytes in place through a view, without copying them. std::hash promises equal results
// only within one run of the program, so the value must not be stored on disk.
size_t hashOf(const Data& bytes) {
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Logs the failure itself, so callers answer null without reporting again. An empty file is
// treated like one that cannot be read.
Data readLayoutFile(const std::string& path) {
    Data bytes = FileUtils::getInstance()->getDataFromFile(path);
    if (bytes.empty()) logError("layout %s: cannot read the file", path.c_str());
    return bytes;
}
}  // namespace

Node* LayoutReader::createNode(const std::string& path) {
    Data bytes = readLayoutFile(path);
    return bytes.empty() ? nullptr : createNodeWithData(bytes, path);
}

Node* LayoutReader::createNodeWithData(const Data& bytes, const std::string& name) {
    Reader reader(name);
    rapidjson::Document doc;
    if (!parseDocument(reader, bytes, doc)) {
        reader.report();
        return nullptr;
    }
    const JValue* root = reader.object(doc, "root", "document");
    if (!root) {
        // A root of the wrong type has already left an error; only an absent one still needs a
        // message.
        if (!reader.failed()) reader.fail("document.root", "missing");
        reader.report();
        return nullptr;
    }
    // Comes after the root check, so a document without a root loads no sheets. Sheets that were
    // registered stay so even if building the tree fails afterwards.
    registerSpriteSheets(reader, doc);
    Builder builder(reader);
    // A bad sheet list stops the build before any node is made. In every other case a null from
    // build() comes with an error, so the report below has something to say.
    Node* node = reader.failed() ? nullptr : builder.build(*root, "root", 0);
    if (!node) reader.report();
    return node;
}

Timeline* LayoutReader::createTimeline(const std::string& path) {
    Data bytes = readLayoutFile(path);
    return bytes.empty() ? nullptr : createTimelineWithData(bytes, path);
}

Timeline* LayoutReader::createTimelineWithData(const Data& bytes, const std::string& name) {
    size_t hash = hashOf(bytes);
    auto& cache = timelineCache();
    auto it = cache.find(name);
    // The lookup comes before parsing, so an unchanged file costs a hash and a clone. Callers that
    // pass no name share one entry: alternating between two contents parses again each time, but
    // the hash keeps them from getting each other's timeline.
    if (it != cache.end() && it->second.hash == hash) return it->second.timeline->clone();
    Reader reader(name);
    rapidjson::Document doc;
    if (!parseDocument(reader, bytes, doc)) {
        reader.report();
        return nullptr;
    }
    Timeline* parsed = Timeline::create();
    // A document without "timeline" is not an error: the empty timeline is cached and cloned like
    // any other.
    if (const JValue* obj = reader.object(doc, "timeline", "document"))
        readTimeline(reader, *obj, parsed);
    if (reader.failed()) {
        reader.report();
        return nullptr;
    }
    // Reached only without errors, so a failed parse leaves an earlier entry under this name in
    // place. New content replaces the old entry.
    cache[name] = CachedTimeline{hash, parsed};
    // Even the first caller gets a copy, so playing, binding or changing it cannot affect the
    // cached timeline.
    return parsed->clone();
}

void LayoutReader::purgeTimelineCache() {
    // Timelines handed out earlier are clones with their own tracks and events, so they carry on
    // unaffected.
    timelineCache().clear();
}

}  // namespace engine
