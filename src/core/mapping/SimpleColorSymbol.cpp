/*
 * A single fill colour kept as an observable value: SetData and SetColor go through
 * SetColorAndNotify, so observers such as the owning legend item hear of changes. Map-library
 * symbols are either created from the stored colour or have it written into them.
 */
#include "core/mapping/SimpleColorSymbol.h"

#include <random>

#include "common/Error.h"
#include "map/MapColor.h"
#include "map/MapSymbol.h"

namespace mivo {

namespace {

// Empty data gives mid grey 128. Any other text goes to StringToColor, and its conversion errors
// propagate to the caller.
TColorValue ParseColorData(const std::string& data) {
    if (data.empty())
        return RGBToColor(128, 128, 128);
    return StringToColor(data);
}

}  // namespace

TSimpleColorSymbol::TSimpleColorSymbol() {
    // One generator, seeded once per process and shared by every instance.
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> distribution(0, 14);
    // Steps of 16 from 0 to 224; for example, a draw of 3 gives 48 on all three channels.
    const int grey = 16 * distribution(generator);
    color_ = RGBToColor(grey, grey, grey);
}

// Sets the member directly, so construction from data notifies nobody.
TSimpleColorSymbol::TSimpleColorSymbol(const std::string& data) : color_(ParseColorData(data)) {}

std::shared_ptr<TMapObject> TSimpleColorSymbol::CreateMapSymbol() const {
    auto symbol = std::make_shared<TMapSymbol>(moFillSymbol);
    symbol->SetColor(color_);
    return symbol;
}

void TSimpleColorSymbol::ApplyTo(const std::shared_ptr<TMapObject>& mapSymbol) const {
    if (!mapSymbol)
        return;
    auto* symbol = dynamic_cast<TMapSymbol*>(mapSymbol.get());
    if (!symbol)
        RaiseAssertion("Can not assign to non IMoSymbol object", "SimpleColorSymbol", 133);
    symbol->SetSymbolType(moFillSymbol);
    symbol->SetColor(color_);
}

std::string TSimpleColorSymbol::GetData() const {
    return ColorToString(color_);
}

void TSimpleColorSymbol::SetData(const std::string& data) {
    SetColor(ParseColorData(data));
}

void TSimpleColorSymbol::SetColor(TColorValue color) {
    SetColorAndNotify(color_, color, SelfSubject());
}

}  // namespace mivo
