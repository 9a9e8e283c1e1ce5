#pragma once

#include <string>

#include "map/MapColor.h"
#include "map/MapObject.h"

namespace mivo {

/// Font of a text symbol.
struct TMapFont {
    std::string Name = "Arial";
    int Size = 10;  ///< points
    TColor Color = clBlack;
    bool Bold = false;
    bool Italic = false;
};

/// Alignment codes of text symbols.
enum TMapTextAlignment : int {
    moAlignLeft = 0,
    moAlignRight = 1,
    moAlignCenter = 2,
    moAlignBaseline = 3,
    moAlignTop = 4,
    moAlignBottom = 5
};

/// How label texts are drawn. With Fitted off, Height is the text height in map units (so labels
/// grow with zoom); with Fitted on, the painter may shrink texts to fit their shapes.
class TMapTextSymbol : public TMapObject {
  public:
    const TMapFont& Font() const { return font_; }
    TMapFont& Font() { return font_; }
    void SetFont(const TMapFont& v) { font_ = v; }
    TColor Color() const { return color_; }
    void SetColor(TColor v) { color_ = v; }
    int HorizontalAlignment() const { return horizontalAlignment_; }
    void SetHorizontalAlignment(int v) { horizontalAlignment_ = v; }
    int VerticalAlignment() const { return verticalAlignment_; }
    void SetVerticalAlignment(int v) { verticalAlignment_ = v; }
    double Rotation() const { return rotation_; }
    void SetRotation(double v) { rotation_ = v; }
    double Height() const { return height_; }
    void SetHeight(double v) { height_ = v; }
    bool Fitted() const { return fitted_; }
    void SetFitted(bool v) { fitted_ = v; }

  private:
    TMapFont font_;
    TColor color_ = clBlack;
    int horizontalAlignment_ = moAlignCenter;
    int verticalAlignment_ = moAlignCenter;
    double rotation_ = 0.0;
    double height_ = 0.0;
    bool fitted_ = false;
};

}  // namespace mivo
