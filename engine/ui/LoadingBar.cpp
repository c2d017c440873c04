#include "engine/ui/LoadingBar.h"

#include <algorithm>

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
    if (!pictureSize(texture, type, size)) return false;
    _file = texture;
    _type = type;
    _pictureSize = size;
    if (_ignoreSize) setContentSize(size);
    return true;
}

void LoadingBar::setPercent(float percent) {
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

}  // namespace engine::ui
