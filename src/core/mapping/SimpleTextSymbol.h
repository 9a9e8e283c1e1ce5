#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/mapping/Symbology.h"
#include "map/MapTextSymbol.h"

namespace mivo {

/// A symbology for labels: a list of key=value settings and a font.
class ISimpleTextSymbol : public virtual IInterface {
  public:
    virtual std::string GetField() const = 0;
    virtual void SetField(const std::string& value) = 0;
    virtual bool GetAllowDuplicates() const = 0;
    virtual void SetAllowDuplicates(bool value) = 0;
    virtual bool GetDrawBackground() const = 0;
    virtual void SetDrawBackground(bool value) = 0;
    virtual int GetRelativeHeight() const = 0;
    virtual void SetRelativeHeight(int value) = 0;
};

/// Label settings ("Field", "AllowDuplicates", "DrawBackground", "FontName", "FontSize",
/// "FontColor", "RelativeHeight") and the font taken from them. The data text is the settings as
/// comma-separated text. The setters change the list and notify nobody.
class TSimpleTextSymbol : public virtual ISymbology, public virtual ISimpleTextSymbol {
  public:
    /// The default settings; the font starts as Tahoma, navy, size 18.
    TSimpleTextSymbol();
    /// Raises "Invalid text symbology data detected" when font name, colour or size cannot be read.
    explicit TSimpleTextSymbol(const std::string& data);

    int GetSymbologyKind() const override { return 1; }
    /// A label symbol with the font, centred, height 50.
    std::shared_ptr<TMapObject> CreateMapSymbol() const override;
    /// The target must be a text symbol of the map library ("Can not assign to non IMoTextSymbol
    /// object"); it gets the font, alignment 5 both ways, the font colour, rotation 0, height 10,
    /// not fitted.
    void ApplyTo(const std::shared_ptr<TMapObject>& mapSymbol) const override;
    std::string GetData() const override;
    /// Replaces the settings and takes font name, colour and size from them.
    void SetData(const std::string& data) override;

    std::string GetField() const override { return Value("Field"); }
    void SetField(const std::string& value) override { SetValue("Field", value); }
    bool GetAllowDuplicates() const override;
    void SetAllowDuplicates(bool value) override;
    bool GetDrawBackground() const override;
    void SetDrawBackground(bool value) override;
    /// Raises EConvertError when the setting is not an integer.
    int GetRelativeHeight() const override;
    void SetRelativeHeight(int value) override;

    const TMapFont& GetFont() const { return font_; }
    /// The value of a setting ("" when absent; keys ignore letter case).
    std::string Value(const std::string& key) const;
    void SetValue(const std::string& key, const std::string& value);

  private:
    void Setup(TMapTextSymbol& symbol, double height) const;

    std::vector<std::pair<std::string, std::string>> settings_;
    TMapFont font_;
};

}  // namespace mivo
