#pragma once
#include <string>

namespace sdkbox {

// What to post through the share dialog or the direct share. Fields a kind does not use stay
// empty; `image` is a local file path for a photo.
struct FBShareInfo {
    enum Type { FB_NONE = 0, FB_LINK = 1, FB_PHOTO = 2 };

    Type type = FB_NONE;
    std::string link;
    std::string title;
    std::string text;
    std::string image;
};

}  // namespace sdkbox
