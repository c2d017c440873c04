/*
 * Shows a picture of which only a part is visible, according to a percentage. Loading stores the
 * picture's name, type and size and may size the widget; setPercent() stores the clamped value.
 * draw() turns that into a filled width and clips the full-size picture to it, from one side or
 * the other by direction.
 */
#include "engine/ui/LoadingBar.h"

#include <cairo.h>

#include <algorithm>

#include "engine/renderer/Renderer.h"

namespace engine::ui {

LoadingBar* LoadingBar::create() {
    return createAutoreleased<LoadingBar>();
}

LoadingBar* LoadingBar::create(const std::string& texture, float percentage) {
    return create(texture, TextureResType::LOCAL, percentage);
}

LoadingBar* LoadingBar::create(const std::string& texture, TextureResType type, float percentage) {
    LoadingBar* bar = create();
    bar->loadTexture(texture, type);
    bar->setPercent(percentage);
    return bar;
}

bool LoadingBar::init() {
    Widget::init();
    _ignoreSize = true;
    return true;
}

bool LoadingBar::loadTexture(const std::string& texture, TextureResType type) {
    Size size;
    // A failed load keeps the old picture and size.
    if (!pictureSize(texture, type, size)) return false;
    _file = texture;
    _type = type;
    _pictureSize = size;
    if (_ignoreSize) setContentSize(size);
    return true;
}

void LoadingBar::setPercent(float percent) {
    // Keeps the value within 0 to 100: 130 becomes 100 and -5 becomes 0.
    _percent = std::min(100.0f, std::max(0.0f, percent));
}

Widget* LoadingBar::createCloneInstance() const {
    return LoadingBar::create();
}

void LoadingBar::copySpecialProperties(const Widget* model) {
    auto* bar = dynamic_cast<const LoadingBar*>(model);
    if (!bar) return;
    _file = bar->_file;
    _type = bar->_type;
    _pictureSize = bar->_pictureSize;
    _percent = bar->_percent;
    _direction = bar->_direction;
    _scale9 = bar->_scale9;
}

void LoadingBar::draw(Renderer& renderer, const DrawState& state) {
    PictureRegion picture = PictureRegion::find(_file, _type == TextureResType::PLIST);
    // Leaves before any cairo state is saved, so there is nothing to restore on this path.
    if (!picture || _percent <= 0) return;
    // The picture keeps its place; only the filled part of it shows.
    float filled = getFilledWidth();
    // With 50 filled of a width of 200, LEFT shows 0 to 50 and the other direction 150 to 200.
    Rect shown(_direction == Direction::LEFT ? 0 : _contentSize.width - filled, 0, filled,
               _contentSize.height);
    cairo_t* cr = renderer.context();
    // Paired with the restore at the end; without it the clip would also cut whatever is drawn
    // after the bar.
    cairo_save(cr);
    // Must precede the rectangle: cairo places path points by the matrix in force when they are
    // added, and `shown` is in the bar's own coordinates.
    renderer.applyTransform(state.transform);
    cairo_rectangle(cr, shown.origin.x, shown.origin.y, shown.size.width, shown.size.height);
    cairo_clip(cr);
    Rect box(Vec2::ZERO, _contentSize);
    if (_scale9)
        renderer.drawNineSlice(state, picture, box, Rect());
    else
        renderer.drawPicture(state, picture, box);
    cairo_restore(cr);
}

}  // namespace engine::ui
