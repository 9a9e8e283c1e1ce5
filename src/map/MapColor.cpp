/*
 * Converts colours to and from settings text and resolves system colours to plain values. Names
 * are looked up in a fixed table first, in both directions. Text that names no colour is parsed as
 * a decimal or hexadecimal number, and a colour without a name is written as "$" with eight hex
 * digits. System colours are marked by a high byte of 0xFF and carry their index in the low byte,
 * which ColorToRGB maps through a table of default values.
 */
#include "map/MapColor.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "common/Format.h"
#include "common/TextUtils.h"

namespace mivo {

namespace {

struct NamedColor {
    const char* Name;
    TColor Color;
};

// Example: index 5 gives 0xFF000005, which ColorToRGB turns back into entry 5 of the defaults.
constexpr TColor SystemColor(int index) {
    return 0xFF000000u | static_cast<TColor>(index);
}

// The colour names a settings text may hold; the system colours carry their index in the low byte.
constexpr std::array<NamedColor, 52> kNamedColors{{
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", SystemColor(0)},
    {"clBackground", SystemColor(1)},
    {"clActiveCaption", SystemColor(2)},
    {"clInactiveCaption", SystemColor(3)},
    {"clMenu", SystemColor(4)},
    {"clWindow", SystemColor(5)},
    {"clWindowFrame", SystemColor(6)},
    {"clMenuText", SystemColor(7)},
    {"clWindowText", SystemColor(8)},
    {"clCaptionText", SystemColor(9)},
    {"clActiveBorder", SystemColor(10)},
    {"clInactiveBorder", SystemColor(11)},
    {"clAppWorkSpace", SystemColor(12)},
    {"clHighlight", SystemColor(13)},
    {"clHighlightText", SystemColor(14)},
    {"clBtnFace", SystemColor(15)},
    {"clBtnShadow", SystemColor(16)},
    {"clGrayText", SystemColor(17)},
    {"clBtnText", SystemColor(18)},
    {"clInactiveCaptionText", SystemColor(19)},
    {"clBtnHighlight", SystemColor(20)},
    {"cl3DDkShadow", SystemColor(21)},
    {"cl3DLight", SystemColor(22)},
    {"clInfoText", SystemColor(23)},
    {"clInfoBk", SystemColor(24)},
    {"clHotLight", SystemColor(26)},
    {"clGradientActiveCaption", SystemColor(27)},
    {"clGradientInactiveCaption", SystemColor(28)},
    {"clMenuHighlight", SystemColor(29)},
    {"clMenuBar", SystemColor(30)},
}};

// Usual desktop defaults of the system colours, by index (0x00BBGGRR).
constexpr std::array<TColor, 31> kSystemDefaults{{
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
}};

// Accepts an optional sign, then "$" or "0x"/"0X" for hexadecimal, then at least one digit. Any
// other character, or a prefix with no digits after it, fails. The value is checked after every
// digit, so input of more than 32 bits fails long before the 64-bit accumulator could overflow.
bool ParseNumber(const std::string& text, TColor& out) {
    std::string t = Trim(text);
    if (t.empty())
        return false;
    bool negative = false;
    std::size_t pos = 0;
    if (t[pos] == '+' || t[pos] == '-') {
        negative = t[pos] == '-';
        ++pos;
    }
    int base = 10;
    if (pos < t.size() && t[pos] == '$') {
        base = 16;
        ++pos;
    } else if (pos + 1 < t.size() && t[pos] == '0' && (t[pos + 1] == 'x' || t[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    if (pos >= t.size())
        return false;
    unsigned long long value = 0;
    for (; pos < t.size(); ++pos) {
        char c = t[pos];
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return false;
        }
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (value > 0xFFFFFFFFull)
            return false;
    }
    // A minus sign gives the two's complement within 32 bits: "-1" becomes 0xFFFFFFFF and "-$10"
    // becomes 0xFFFFFFF0.
    out = static_cast<TColor>(negative ? (0u - static_cast<TColor>(value)) : static_cast<TColor>(value));
    return true;
}

}  // namespace

std::string ColorToString(TColor color) {
    // The first table entry with an equal value wins. Example: 0x123456 has no name and comes out
    // as "$00123456".
    for (const auto& named : kNamedColors) {
        if (named.Color == color)
            return named.Name;
    }
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "$%.8X", static_cast<unsigned>(color));
    return buffer;
}

std::optional<TColor> TryStringToColor(const std::string& text) {
    std::string t = Trim(text);
    // Names are tried before numbers and match in any letter case.
    for (const auto& named : kNamedColors) {
        if (SameText(named.Name, t))
            return named.Color;
    }
    TColor value = 0;
    if (ParseNumber(t, value))
        return value;
    return std::nullopt;
}

TColor StringToColor(const std::string& text) {
    if (auto color = TryStringToColor(text))
        return *color;
    // The message quotes the text as passed, before trimming.
    throw EConvertError("'" + text + "' is not a valid integer value");
}

TColor ColorToRGB(TColor color) {
    // Example: "-1" parses to 0xFFFFFFFF, which gives index 255; that lies beyond the defaults, so
    // it paints as black.
    if ((color & 0xFF000000u) == 0xFF000000u) {
        std::size_t index = color & 0xFFu;
        return index < kSystemDefaults.size() ? kSystemDefaults[index] : clBlack;
    }
    // Other values just lose their high byte: 0x12345678 paints as 0x345678.
    return color & 0x00FFFFFFu;
}

}  // namespace mivo
