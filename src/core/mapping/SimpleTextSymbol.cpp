/*
 * Holds label settings as an ordered list of key=value pairs and a font derived from them; key
 * lookups ignore letter case. SetData parses comma text into the list and then reads font name,
 * colour and size from it. GetData writes the list back, quoting items where needed. Typed getters
 * and setters read and write single entries, and Setup copies the font onto a map-library text
 * symbol.
 */
#include "core/mapping/SimpleTextSymbol.h"

#include <cstdlib>

#include "common/Error.h"
#include "common/Format.h"
#include "common/TextUtils.h"
#include "map/MapColor.h"

namespace mivo {

namespace {

// Comma-separated text as settings lists write it: items split at commas and blanks, an item with
// blanks, commas or quotes written in double quotes with inner quotes doubled.
std::vector<std::string> SplitCommaText(const std::string& text) {
    std::vector<std::string> items;
    std::size_t i = 0;
    // Any character at or below a blank, such as spaces, tabs and line breaks, counts as a
    // separator.
    auto skipSeparators = [&] {
        while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ')
            ++i;
    };
    skipSeparators();
    while (i < text.size()) {
        std::string item;
        // In a quoted item a doubled quote yields one quote and a single quote ends the item. For
        // example, "a ""b""",c gives `a "b"` and `c`. A quote that is never closed takes the rest
        // of the text.
        if (text[i] == '"') {
            ++i;
            while (i < text.size()) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            // An unquoted item ends at a comma or a blank, so `a b` gives two items.
            while (i < text.size() && text[i] != ',' && static_cast<unsigned char>(text[i]) > ' ') {
                // A value written in quotes after its key (FontName="Times New Roman") keeps its blanks.
                if (text[i] == '"' && !item.empty() && item.back() == '=') {
                    ++i;
                    while (i < text.size() && text[i] != '"')
                        item += text[i++];
                    if (i < text.size())
                        ++i;
                    continue;
                }
                item += text[i++];
            }
        }
        items.push_back(item);
        skipSeparators();
        // Consecutive commas give an empty item between them, and a trailing comma adds an empty
        // last item: "a,,b" gives a, "" and b, and "a," gives a and "".
        if (i < text.size() && text[i] == ',') {
            ++i;
            skipSeparators();
            if (i >= text.size())
                items.emplace_back();
        }
    }
    return items;
}

// Quotes an item holding a blank, control character, comma or quote. For example, FontName=Times
// New Roman becomes "FontName=Times New Roman", which SplitCommaText reads back as one item.
std::string QuoteCommaItem(const std::string& item) {
    bool quote = false;
    for (char c : item) {
        if (static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"')
            quote = true;
    }
    if (!quote)
        return item;
    return "\"" + ReplaceAll(item, "\"", "\"\"") + "\"";
}

// The order here is the order in which GetData writes the settings of a new symbol.
const std::vector<std::pair<std::string, std::string>>& DefaultSettings() {
    static const std::vector<std::pair<std::string, std::string>> defaults{
        {"Field", "OMSCHRIJVI"},     {"AllowDuplicates", "false"},
        {"DrawBackground", "false"}, {"FontName", "Tahoma"},
        {"FontSize", "8"},           {"FontColor", "clNavy"},
        {"RelativeHeight", "300"}};
    return defaults;
}

// Accepts only a whole decimal number after trimming: " 12 " gives 12. Both "12px" and "" are
// rejected and leave `value` unchanged.
bool ParseInteger(const std::string& text, int& value) {
    const std::string t = Trim(text);
    if (t.empty())
        return false;
    char* end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 10);
    if (*end != '\0')
        return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace

TSimpleTextSymbol::TSimpleTextSymbol() : settings_(DefaultSettings()) {
    font_.Name = "Tahoma";
    font_.Color = clNavy;
    font_.Size = 18;
}

TSimpleTextSymbol::TSimpleTextSymbol(const std::string& data) : TSimpleTextSymbol() {
    SetData(data);
}

std::string TSimpleTextSymbol::Value(const std::string& key) const {
    // Linear search; when keys repeat, the first match wins.
    for (const auto& [k, v] : settings_) {
        if (SameText(k, key))
            return v;
    }
    return {};
}

// Overwrites the first entry whose key matches ignoring case, keeping that entry's spelling and
// place; a new key is appended at the end.
void TSimpleTextSymbol::SetValue(const std::string& key, const std::string& value) {
    for (auto& [k, v] : settings_) {
        if (SameText(k, key)) {
            v = value;
            return;
        }
    }
    settings_.emplace_back(key, value);
}

bool TSimpleTextSymbol::GetAllowDuplicates() const {
    return SameText(Value("AllowDuplicates"), "true");
}
void TSimpleTextSymbol::SetAllowDuplicates(bool value) {
    SetValue("AllowDuplicates", value ? "true" : "false");
}
bool TSimpleTextSymbol::GetDrawBackground() const {
    return SameText(Value("DrawBackground"), "true");
}
void TSimpleTextSymbol::SetDrawBackground(bool value) {
    SetValue("DrawBackground", value ? "true" : "false");
}

// An absent setting reads as empty, so it raises as well.
int TSimpleTextSymbol::GetRelativeHeight() const {
    const std::string text = Value("RelativeHeight");
    int value = 0;
    if (!ParseInteger(text, value))
        throw EConvertError("'" + text + "' is not a valid integer value");
    return value;
}

void TSimpleTextSymbol::SetRelativeHeight(int value) {
    SetValue("RelativeHeight", std::to_string(value));
}

std::string TSimpleTextSymbol::GetData() const {
    std::vector<std::string> items;
    items.reserve(settings_.size());
    for (const auto& [k, v] : settings_)
        items.push_back(QuoteCommaItem(k + "=" + v));
    return JoinStrings(items, ",");
}

// An item without "=" becomes a key with an empty value. Only the first "=" splits, so "a=b=c"
// gives key a and value b=c. Duplicate keys are kept, and Value returns the first.
void TSimpleTextSymbol::SetData(const std::string& data) {
    std::vector<std::pair<std::string, std::string>> settings;
    for (const auto& item : SplitCommaText(data)) {
        const auto eq = item.find('=');
        if (eq == std::string::npos) {
            settings.emplace_back(item, "");
        } else {
            settings.emplace_back(item.substr(0, eq), item.substr(eq + 1));
        }
    }
    // The list is replaced before the checks, so on failure the new settings stay while the font
    // keeps its previous values.
    settings_ = std::move(settings);
    const std::string name = Value("FontName");
    const auto color = TryStringToColor(Value("FontColor"));
    int size = 0;
    // For example, FontSize=abc, an empty FontName or an unknown FontColor each raise here.
    if (Trim(name).empty() || !color || !ParseInteger(Value("FontSize"), size)) {
        throw EMivoError("Invalid text symbology data detected");
    }
    font_.Name = name;
    font_.Color = *color;
    font_.Size = size;
}

// CreateMapSymbol and ApplyTo both pass through here, so they differ only in height (50 and 10).
void TSimpleTextSymbol::Setup(TMapTextSymbol& symbol, double height) const {
    symbol.SetFont(font_);
    symbol.SetHorizontalAlignment(5);
    symbol.SetVerticalAlignment(5);
    symbol.SetColor(font_.Color);
    symbol.SetRotation(0.0);
    symbol.SetHeight(height);
    symbol.SetFitted(false);
}

std::shared_ptr<TMapObject> TSimpleTextSymbol::CreateMapSymbol() const {
    auto symbol = std::make_shared<TMapTextSymbol>();
    Setup(*symbol, 50.0);
    return symbol;
}

void TSimpleTextSymbol::ApplyTo(const std::shared_ptr<TMapObject>& mapSymbol) const {
    // An absent target is ignored without an assertion.
    if (!mapSymbol)
        return;
    auto* symbol = dynamic_cast<TMapTextSymbol*>(mapSymbol.get());
    if (!symbol)
        RaiseAssertion("Can not assign to non IMoTextSymbol object", "SimpleTextSymbol", 154);
    Setup(*symbol, 10.0);
}

}  // namespace mivo
