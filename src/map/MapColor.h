#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mivo {

/// A colour as the desktop's colour values are written: 0x00BBGGRR (red in the low byte). Values with
/// the high byte 0xFF name a system colour (clBtnFace, clWindow, ...), resolved by ColorToRGB.
using TColor = std::uint32_t;

constexpr TColor RGBToColor(int red, int green, int blue) {
    return static_cast<TColor>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int GetRValue(TColor color) {
    return static_cast<int>(color & 0xFF);
}
constexpr int GetGValue(TColor color) {
    return static_cast<int>((color >> 8) & 0xFF);
}
constexpr int GetBValue(TColor color) {
    return static_cast<int>((color >> 16) & 0xFF);
}

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

/// The colour's name ("clNavy") when it has one, else "$00BBGGRR" (eight hex digits).
std::string ColorToString(TColor color);
/// A colour name ("clNavy", any letter case) or a number (decimal, "$" or "0x" hexadecimal, with an
/// optional sign); nothing when the text is neither.
std::optional<TColor> TryStringToColor(const std::string& text);
/// As TryStringToColor; raises EConvertError "'%s' is not a valid integer value" otherwise.
TColor StringToColor(const std::string& text);
/// The plain 0x00BBGGRR value to paint with: system colours resolved to the usual desktop defaults.
TColor ColorToRGB(TColor color);

}  // namespace mivo
