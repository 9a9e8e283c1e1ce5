#pragma once

#include <memory>
#include <string>
#include <vector>

#include "map/MapSymbol.h"

namespace mivo {

/// Draws each feature with the symbol of its key: the value of Field is looked up among the
/// renderer's values (exact text); a feature whose key is not among them gets DefaultSymbol.
class TValueMapRenderer {
  public:
    TValueMapRenderer();

    const std::string& Field() const { return field_; }
    void SetField(const std::string& v) { field_ = v; }
    int SymbolType() const { return symbolType_; }
    /// Applies to the default symbol and every value symbol.
    void SetSymbolType(int v);
    int ValueCount() const { return static_cast<int>(values_.size()); }
    /// Grows or shrinks the value list; new values are empty with a fresh symbol.
    void SetValueCount(int count);
    /// 0-based index; out of range raises EMapError.
    const std::string& Value(int index) const;
    void SetValue(int index, const std::string& value);
    const std::shared_ptr<TMapSymbol>& Symbol(int index) const;
    const std::shared_ptr<TMapSymbol>& DefaultSymbol() const { return defaultSymbol_; }
    /// Whether features with an unknown key are drawn with the default symbol (else not drawn).
    bool UseDefault() const { return useDefault_; }
    void SetUseDefault(bool v) { useDefault_ = v; }

    /// The symbol for a key value; empty when the key is unknown and UseDefault is off.
    std::shared_ptr<TMapSymbol> SymbolFor(const std::string& key) const;

  private:
    void CheckIndex(int index) const;

    std::string field_;
    int symbolType_ = moFillSymbol;
    std::vector<std::string> values_;
    std::vector<std::shared_ptr<TMapSymbol>> symbols_;
    std::shared_ptr<TMapSymbol> defaultSymbol_;
    bool useDefault_ = true;
};

}  // namespace mivo
