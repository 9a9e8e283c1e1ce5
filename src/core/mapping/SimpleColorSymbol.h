#pragma once

#include <string>

#include "core/framework/AggregatedObservable.h"
#include "core/mapping/Symbology.h"

namespace mivo {

/// A symbology of one fill colour.
class ISimpleColorSymbol : public virtual IInterface {
  public:
    virtual TColorValue GetColor() const = 0;
    /// Stores and notifies when the colour changes.
    virtual void SetColor(TColorValue color) = 0;
};

/// One fill colour. Created without data it takes a random grey (16 x a random 0..14 on each of
/// red, green and blue); from data it takes the colour named or numbered there ("clNavy",
/// "$00FF8000", "255"), grey 128 for empty data. Its data text is the colour's name.
class TSimpleColorSymbol : public TAggregatedObservable,
                           public virtual ISymbology,
                           public virtual ISimpleColorSymbol {
  public:
    TSimpleColorSymbol();
    /// Raises EConvertError for data that is neither a colour name nor a number.
    explicit TSimpleColorSymbol(const std::string& data);

    int GetSymbologyKind() const override { return 1; }
    std::shared_ptr<TMapObject> CreateMapSymbol() const override;
    /// The target must be a fill symbol of the map library ("Can not assign to non IMoSymbol
    /// object"); it gets symbol type 2 and the colour.
    void ApplyTo(const std::shared_ptr<TMapObject>& mapSymbol) const override;
    std::string GetData() const override;
    void SetData(const std::string& data) override;

    TColorValue GetColor() const override { return color_; }
    void SetColor(TColorValue color) override;

  private:
    TColorValue color_ = 0;
};

}  // namespace mivo
