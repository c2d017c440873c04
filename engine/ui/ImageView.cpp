/*
 * Shows one picture, plain or as a nine-slice, in a box of the widget's content size. Loading
 * measures the picture and, while the size is not fixed, passes that size on to the widget;
 * drawing looks the region up again by name.
 */
#include "engine/ui/ImageView.h"

#include "engine/renderer/Renderer.h"

namespace engine::ui {

ImageView* ImageView::create() {
    return createAutoreleased<ImageView>();
}

ImageView* ImageView::create(const std::string& name, TextureResType type) {
    ImageView* image = create();
    image->loadTexture(name, type);
    return image;
}

bool ImageView::init() {
    Widget::init();
    _ignoreSize = true;
    return true;
}

bool ImageView::loadTexture(const std::string& name, TextureResType type) {
    Size size;
    // Returns before any field changes, so name, type and size keep describing the same picture.
    if (!pictureSize(name, type, size)) return false;
    _file = name;
    _type = type;
    _pictureSize = size;
    if (_ignoreSize) setContentSize(size);
    return true;
}

void ImageView::setScale9Enabled(bool enabled) {
    _scale9 = enabled;
    // Fixes the current size, so later loads no longer resize the widget. Turning scale-9 off does
    // not undo this; ignoreContentAdaptWithSize(true) does.
    if (enabled) _ignoreSize = false;
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    // Without a loaded picture the size stays as it is.
    if (ignore && !_file.empty()) setContentSize(_pictureSize);
}

Widget* ImageView::createCloneInstance() const {
    return ImageView::create();
}

void ImageView::copySpecialProperties(const Widget* model) {
    auto* image = dynamic_cast<const ImageView*>(model);
    if (!image) return;
    _file = image->_file;
    _type = image->_type;
    _pictureSize = image->_pictureSize;
    _scale9 = image->_scale9;
    _capInsets = image->_capInsets;
}

void ImageView::draw(Renderer& renderer, const DrawState& state) {
    PictureRegion picture = PictureRegion::find(_file, _type == TextureResType::PLIST);
    Rect box(Vec2::ZERO, _contentSize);
    if (_scale9)
        renderer.drawNineSlice(state, picture, box, _capInsets);
    else
        renderer.drawPicture(state, picture, box);
}

}  // namespace engine::ui
