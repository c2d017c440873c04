#pragma once
#include <string>

// One promoted app of the remote configuration's "otherapp" list.
struct KrAppData {
    std::string name;
    std::string package;       // checked to be a package name before the record is made
    std::string moreIcon;      // icon address
    std::string moreIcon2;     // second icon address
    std::string interstitial;  // full-screen picture of the screen's orientation
};
