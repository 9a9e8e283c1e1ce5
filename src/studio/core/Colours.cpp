/*
 * Converts colours between the packed layout (red in the low byte, blue in the third) and hue,
 * saturation and lightness on 0..239 and 0..240 scales, then builds blends and the pie palette
 * from that. SetLightness goes through ColourToHLS and then back through HLSToColour, so rounding
 * in both directions shapes its result. PiePalette computes its twelve colours once, on its first
 * call, from four base colours.
 */
#include "studio/core/Colours.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/Error.h"
#include "common/Format.h"

namespace mivo::studio {

// Standard HLS from the three bytes scaled to 0..1. The hue is its sector (0 red, 2 green, 4 blue)
// plus the offset within it, divided by 6. For example, pure red 0x0000FF gives max = r = 1, min =
// 0, l = 0.5, s = 1 and h = 0, so the result is (0, 240, 120).
THLS ColourToHLS(TColour colour) {
    const double r = (colour & 0xFF) / 255.0;
    const double g = ((colour >> 8) & 0xFF) / 255.0;
    const double b = ((colour >> 16) & 0xFF) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double l = (max + min) / 2;
    double h = 0, s = 0;
    // A grey (max == min) keeps hue and saturation at 0, which also avoids dividing by d = 0.
    if (max != min) {
        const double d = max - min;
        s = l <= 0.5 ? d / (max + min) : d / (2 - max - min);
        if (max == r) {
            h = (g - b) / d;
        } else if (max == g) {
            h = 2 + (b - r) / d;
        } else {
            h = 4 + (r - g) / d;
        }
        // A red-dominant colour with more blue than green gives a negative offset; adding 6 keeps
        // h within 0..1.
        if (h < 0)
            h += 6;
        h /= 6;
    }
    // Hue scales by 239, but saturation and lightness scale by 240, matching the ranges THLS
    // documents.
    return {static_cast<int>(std::lround(h * 239)), static_cast<int>(std::lround(s * 240)),
            static_cast<int>(std::lround(l * 240))};
}

TColour HLSToColour(int hue, int saturation, int lightness) {
    const double l = lightness / 240.0;
    const double s = saturation / 240.0;
    const double h = hue / 239.0;
    auto byte = [](double v) { return static_cast<int>(std::trunc(v * 255 + 0.5)); };
    if (s == 0)
        return RGBColour(byte(l), byte(l), byte(l));
    // m2 is the highest channel value and m1 the lowest; the third channel ramps between them
    // across each of the six hue sectors.
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    // k is the sector 0..5 and f the fraction through it. For example, hue 60 gives 6 * 60 / 239 ≈
    // 1.506, which is sector 1 (red falling, green full) about halfway through.
    int k = static_cast<int>(std::trunc(6 * h));
    double f = 6 * h - k;
    if (k >= 6) {  // hue 239 lies on the full circle: red, the start of sector 0
        k = 0;
        f = 0;
    }
    const double rising = m1 + (m2 - m1) * f;
    const double falling = m2 - (m2 - m1) * f;
    double r = 0, g = 0, b = 0;
    switch (k) {
        case 0:
            r = m2, g = rising, b = m1;
            break;
        case 1:
            r = falling, g = m2, b = m1;
            break;
        case 2:
            r = m1, g = m2, b = rising;
            break;
        case 3:
            r = m1, g = falling, b = m2;
            break;
        case 4:
            r = rising, g = m1, b = m2;
            break;
        default:
            r = m2, g = m1, b = falling;
            break;
    }
    return RGBColour(byte(r), byte(g), byte(b));
}

TColour SetLightness(TColour colour, int lightness) {
    const THLS hls = ColourToHLS(colour);
    return HLSToColour(hls.Hue, hls.Saturation, lightness);
}

TColour MixColours(double weightA, TColour a, double weightB, TColour b) {
    TColour result = 0;
    // Each of the four bytes, the top one included, is mixed on its own, and only the low 8 bits
    // of each rounded sum are kept.
    for (int shift = 0; shift < 32; shift += 8) {
        const double v = weightA * ((a >> shift) & 0xFF) + weightB * ((b >> shift) & 0xFF);
        result |= (static_cast<unsigned>(std::nearbyint(v)) & 0xFF) << shift;
    }
    return result;
}

TColour PiePalette(int index) {
    static const std::array<TColour, 12> palette = [] {
        const std::array<TColour, 4> base = {kOrange, kLightYellow, kGreen, kLightBlue};
        std::array<TColour, 12> colours{};
        for (int i = 0; i < 12; ++i)
            colours[static_cast<std::size_t>(i)] = SetLightness(base[i % 4], 210 - 15 * i);
        return colours;
    }();
    // Any index outside 0..11 raises EListError.
    if (index < 0 || index > 11)
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return palette[static_cast<std::size_t>(index)];
}

}  // namespace mivo::studio
