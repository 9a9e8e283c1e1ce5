/*
 * Keeps parallel lists of key texts and their symbols, plus a default symbol. SetValueCount keeps
 * the two lists the same length, and SymbolFor resolves a key by scanning them.
 */
#include "map/ValueMapRenderer.h"

#include "common/Format.h"
#include "map/MapError.h"

namespace mivo {

TValueMapRenderer::TValueMapRenderer() : defaultSymbol_(std::make_shared<TMapSymbol>(moFillSymbol)) {}

void TValueMapRenderer::SetSymbolType(int v) {
    symbolType_ = v;
    defaultSymbol_->SetSymbolType(v);
    for (auto& symbol : symbols_)
        symbol->SetSymbolType(v);
}

void TValueMapRenderer::SetValueCount(int count) {
    if (count < 0)
        count = 0;
    values_.resize(static_cast<std::size_t>(count));
    // Existing entries keep their symbols; only the added slots get new symbols of the current
    // symbol type.
    const std::size_t old = symbols_.size();
    symbols_.resize(static_cast<std::size_t>(count));
    for (std::size_t i = old; i < symbols_.size(); ++i)
        symbols_[i] = std::make_shared<TMapSymbol>(symbolType_);
}

void TValueMapRenderer::CheckIndex(int index) const {
    // With no values, every index fails.
    if (index < 0 || index >= ValueCount())
        throw EMapError(Format("Value index %d out of range (0..%d)", {index, ValueCount() - 1}));
}

const std::string& TValueMapRenderer::Value(int index) const {
    CheckIndex(index);
    return values_[static_cast<std::size_t>(index)];
}

void TValueMapRenderer::SetValue(int index, const std::string& value) {
    CheckIndex(index);
    values_[static_cast<std::size_t>(index)] = value;
}

const std::shared_ptr<TMapSymbol>& TValueMapRenderer::Symbol(int index) const {
    CheckIndex(index);
    return symbols_[static_cast<std::size_t>(index)];
}

std::shared_ptr<TMapSymbol> TValueMapRenderer::SymbolFor(const std::string& key) const {
    // Scans in index order, so with duplicate keys the lowest index wins. The returned pointer
    // shares the renderer's own symbol.
    for (std::size_t i = 0; i < values_.size(); ++i) {
        if (values_[i] == key)
            return symbols_[i];
    }
    return useDefault_ ? defaultSymbol_ : nullptr;
}

}  // namespace mivo
