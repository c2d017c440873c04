/*
 * Shows a picture from the placeholder sheet or from a local file, telling them apart only by the
 * length of the source text.
 */
#include "social/Avatar.h"

#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"

namespace {
// "av199.png" has 9 characters and counts as a frame; a file path needs at least 11.
constexpr size_t kLongestFrameName = 10;
}  // namespace

bool isSpriteFrameAvatar(const std::string& source) {
    return source.size() <= kLongestFrameName;
}

void loadAvatarSheet() {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    if (!frames->isSpriteFramesWithFileLoaded(AVATAR_SHEET))
        frames->addSpriteFramesWithFile(AVATAR_SHEET);
}

void showAvatar(engine::ui::ImageView* image, const std::string& source) {
    if (!image || source.empty()) return;
    // The frame has to be in the cache before the PLIST load looks it up.
    if (isSpriteFrameAvatar(source)) loadAvatarSheet();
    image->loadTexture(source, isSpriteFrameAvatar(source) ? engine::ui::TextureResType::PLIST
                                                           : engine::ui::TextureResType::LOCAL);
}
