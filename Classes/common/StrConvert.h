#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"

// The text forms of the game's values, shared by the player data, actor attributes, level files
// and labels: integers "%d", floats "%.2f", flags "yes"/"no", points "12.50x-3.00", rectangles
// "origin,size". Readers never fail: what they cannot read gives 0, false or (0, 0).

std::string boolToStr(bool value);
std::string intToStr(int value);
std::string floatToStr(float value);      // two decimals
std::string floatToStr2(float value);     // six decimals
bool strToBool(const std::string& text);  // true only for "yes", "Yes", "true", "True"
int strToInt(const std::string& text);    // leading decimal digits; 12abc is 12, abc is 0
float strToFloat(const std::string& text);

// A point "XxY". Prefixes, which may be stacked, place it relative to the design size D:
// "frame:" (fraction of D), "right:", "top:", "righttop:", "halfbottom:", "halftop:",
// "lefthalf:", "righthalf:".
engine::Vec2 strToPoint(const std::string& text);
std::string pointToStr(const engine::Vec2& point);
engine::Size strToSize(const std::string& text);
std::string sizeToStr(const engine::Size& size);
engine::Rect strToRect(const std::string& text);
std::string rectToStr(const engine::Rect& rect);
// Six (or eight) hexadecimal digits "rrggbb(aa)"; the empty text is opaque white.
engine::Color3B strToColor3B(const std::string& text);
engine::Color4B strToColor4B(const std::string& text);
// "additive", "disable", "alphapremultiplied" or "alphanonpremultiplied".
engine::BlendFunc strToBlendFunc(const std::string& text);
std::string blendFuncToStr(const engine::BlendFunc& blend);

// Text to value: strTo<int>("42").
template <class T>
T strTo(const std::string& text);

template <>
inline std::string strTo<std::string>(const std::string& text) {
    return text;
}
template <>
inline float strTo<float>(const std::string& text) {
    return strToFloat(text);
}
template <>
inline int strTo<int>(const std::string& text) {
    return strToInt(text);
}
template <>
inline unsigned strTo<unsigned>(const std::string& text) {
    return static_cast<unsigned>(strToInt(text));
}
template <>
inline uint64_t strTo<uint64_t>(const std::string& text) {
    return static_cast<uint64_t>(static_cast<int64_t>(strToInt(text)));
}
template <>
inline bool strTo<bool>(const std::string& text) {
    return strToBool(text);
}
template <>
inline engine::Vec2 strTo<engine::Vec2>(const std::string& text) {
    return strToPoint(text);
}
template <>
inline engine::Size strTo<engine::Size>(const std::string& text) {
    return strToSize(text);
}
template <>
inline engine::Rect strTo<engine::Rect>(const std::string& text) {
    return strToRect(text);
}
template <>
inline engine::Color3B strTo<engine::Color3B>(const std::string& text) {
    return strToColor3B(text);
}
template <>
inline engine::Color4B strTo<engine::Color4B>(const std::string& text) {
    return strToColor4B(text);
}
template <>
inline engine::BlendFunc strTo<engine::BlendFunc>(const std::string& text) {
    return strToBlendFunc(text);
}

// Value to text. Overloads rather than a template so that a text literal stays a text and does
// not decay to a pointer read as a flag.
inline std::string toStr(const std::string& text) {
    return text;
}
inline std::string toStr(const char* text) {
    return text ? text : "";
}
inline std::string toStr(int value) {
    return intToStr(value);
}
inline std::string toStr(unsigned value) {
    return intToStr(static_cast<int>(value));
}
inline std::string toStr(uint64_t value) {
    return intToStr(static_cast<int>(value));
}
inline std::string toStr(bool value) {
    return boolToStr(value);
}
inline std::string toStr(float value) {
    return floatToStr(value);
}
inline std::string toStr(double value) {
    return floatToStr(static_cast<float>(value));
}
inline std::string toStr(const engine::Vec2& point) {
    return pointToStr(point);
}
inline std::string toStr(const engine::Size& size) {
    return sizeToStr(size);
}
inline std::string toStr(const engine::Rect& rect) {
    return rectToStr(rect);
}
inline std::string toStr(const engine::BlendFunc& blend) {
    return blendFuncToStr(blend);
}
