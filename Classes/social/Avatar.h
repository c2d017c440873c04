#pragma once
#include <string>

namespace engine {
namespace ui {
class ImageView;
}  // namespace ui
}  // namespace engine

// An avatar source names a picture: shorter than 11 characters it is a sprite frame (the
// placeholder pictures "av" + n + ".png"), otherwise a local file. The empty text keeps the
// image's picture.
bool isSpriteFrameAvatar(const std::string& source);
void showAvatar(engine::ui::ImageView* image, const std::string& source);
