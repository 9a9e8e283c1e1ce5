#pragma once

#include "map/MapColor.h"
#include "map/MapObject.h"

namespace mivo {

/// Kinds of symbol: for points, lines and areas.
enum TMapSymbolType : int { moPointSymbol = 0, moLineSymbol = 1, moFillSymbol = 2 };

/// Fill styles of area symbols (styles above 1 are hatchings the painter may render as it likes).
enum TMapFillStyle : int { moSolidFill = 0, moTransparentFill = 1 };

/// Point marker styles.
enum TMapMarkerStyle : int {
    moCircleMarker = 0,
    moSquareMarker = 1,
    moTriangleMarker = 2,
    moCrossMarker = 3
};

/// How a feature is drawn: the painter fills areas with Color in the Style, outlines them with
/// OutlineColor when Outline is set, draws lines Size pixels wide and point markers Size pixels tall.
class TMapSymbol : public TMapObject {
  public:
    TMapSymbol() = default;
    explicit TMapSymbol(int symbolType) : symbolType_(symbolType) {}

    int SymbolType() const { return symbolType_; }
    void SetSymbolType(int v) { symbolType_ = v; }
    int Style() const { return style_; }
    void SetStyle(int v) { style_ = v; }
    int Size() const { return size_; }
    void SetSize(int v) { size_ = v; }
    TColor Color() const { return color_; }
    void SetColor(TColor v) { color_ = v; }
    bool Outline() const { return outline_; }
    void SetOutline(bool v) { outline_ = v; }
    TColor OutlineColor() const { return outlineColor_; }
    void SetOutlineColor(TColor v) { outlineColor_ = v; }

    /// Nothing is filled: a transparent area symbol.
    bool IsTransparent() const { return symbolType_ == moFillSymbol && style_ == moTransparentFill; }

  private:
    int symbolType_ = moFillSymbol;
    int style_ = moSolidFill;
    int size_ = 1;
    TColor color_ = clGray;
    bool outline_ = true;
    TColor outlineColor_ = clBlack;
};

}  // namespace mivo
