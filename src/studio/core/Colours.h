#pragma once

#include <cstdint>

namespace mivo::studio {

/// A colour value: red in the low byte, then green, then blue (the top byte is carried along).
using TColour = std::uint32_t;

inline constexpr TColour kOrange = 0x0080FF;
inline constexpr TColour kLightYellow = 0x80FFFF;
inline constexpr TColour kGreen = 0x20CC83;
inline constexpr TColour kLightBlue = 0xF7EBCE;
inline constexpr TColour kWhite = 0xFFFFFF;

constexpr TColour RGBColour(int red, int green, int blue) {
    return static_cast<TColour>(red & 0xFF) | (static_cast<TColour>(green & 0xFF) << 8) |
           (static_cast<TColour>(blue & 0xFF) << 16);
}

/// Hue 0..239, saturation and lightness 0..240.
struct THLS {
    int Hue = 0;
    int Saturation = 0;
    int Lightness = 0;
};

THLS ColourToHLS(TColour colour);
TColour HLSToColour(int hue, int saturation, int lightness);
/// The colour's hue and saturation with a new lightness (a grey has no hue and is not supported).
TColour SetLightness(TColour colour, int lightness);
/// weightA x a + weightB x b, byte by byte, each rounded to the nearest integer (halves to even).
TColour MixColours(double weightA, TColour a, double weightB, TColour b);
/// Colour i (0..11) of the pie chart: the four base colours in turn, darker step by step.
TColour PiePalette(int index);

}  // namespace mivo::studio
