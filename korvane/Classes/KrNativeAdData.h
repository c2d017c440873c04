#pragma once
#include <string>

// One native advert as the Java part reported it: its texts and where its pictures lie.
struct KrNativeAdData {
    std::string headline;
    std::string body;
    std::string callToAction;
    std::string iconPath;
    std::string imagePath;
};
