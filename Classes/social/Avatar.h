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
// The sprite sheet of the placeholder pictures. Screens that show an avatar register it before
// they ask for a frame: a scene change may have emptied the frame cache since.
constexpr const char* AVATAR_SHEET = "ui/social.plist";
void loadAvatarSheet();
void showAvatar(engine::ui::ImageView* image, const std::string& source);
