#include "core/refdata/ValidationRules.h"

#include <charconv>
#include <cmath>

#include "common/Error.h"
#include "common/Format.h"
#include "common/TextUtils.h"
#include "core/refdata/RefDataConvert.h"
#include "core/refdata/entities/Compound.h"
#include "core/refdata/entities/VariableDetail.h"

namespace mivo {

namespace {

using K = TValueKind;
constexpr double kInf = std::numeric_limits<double>::infinity();

TColumnRule Col(std::string_view name, TValueKind kind, bool required = false) {
    TColumnRule rule;
    rule.Column = name;
    rule.Kind = kind;
    rule.Required = required;
    return rule;
}

TColumnRule Ranged(std::string_view name, TValueKind kind, bool required, double min, double max) {
    auto rule = Col(name, kind, required);
    rule.Min = min;
    rule.Max = max;
    return rule;
}

/// A value that may also be the missing-value marker.
TColumnRule OrMissing(TColumnRule rule) {
    rule.MissingAllowed = true;
    return rule;
}

TColumnRule Positive(std::string_view name) {
    auto rule = Ranged(name, K::Real, true, 0, kInf);
    rule.MinExclusive = true;
    return rule;
}

TTableRules Applications() {
    return {"Applications",
            "USAGE",
            {"APPLICATION_ID"},
            {
                Col("APPLICATION_ID", K::Integer, true),
                Col("APPLICATION_TAG", K::Text),
                Col("REGION_NUTS1_ID", K::Text, true),
                Ranged("APPLICATION_CROP_ID", K::Integer, true, 1, 205),
                Ranged("COMPOUND_ID", K::Integer, true, 1, kInf),
                Col("METHOD_OF_APPLICATION", K::Text),
                Col("FORMULATION", K::Text),
                Ranged("YEAR", K::Integer, true, 1900, 2100),
                Col("APPLICATION_DATE", K::Date, true),
                Positive("APPLICATION_RATE_kgai_ha"),
                Positive("AREA_TREATED_ha"),
                Ranged("NR_OF_APPLICATION_EVENTS", K::Integer, true, kMinApplicationEvents,
                       kMaxApplicationEvents),
                // Needed only with several events; a single event has no interval.
                Ranged("APPLICATION_INTERVAL_d", K::Integer, false, kMinApplicationInterval_d,
                       kMaxApplicationInterval_d),
                Col("BUFFER_WIDTH_m", K::Real),
                Ranged("FIELD_MARGIN_WIDTH_m", K::Real, false, 0, kInf),
                // Outside 0..1 it means no mitigation (1.0); not an error.
                Col("MITIGATION_FACTOR", K::Real),
                Col("FLOWERING_WEEDS_IN_CROP", K::Boolean),
            }};
}

TTableRules GridCells() {
    std::vector<TColumnRule> columns = {
        Col("ID_10K", K::Text, true),
        Col("TAG", K::Text),
        Col("X_MAP", K::Integer, true),
        Col("Y_MAP", K::Integer, true),
        Col("NUTS0", K::Text),
        Col("NUTS1", K::Text, true),
        OrMissing(Ranged("OC_TOPSOIL_PCT", K::Real, true, 0, 100)),
        OrMissing(Ranged("OC_TOPM_SOIL_PCT", K::Real, true, 0, 100)),
        OrMissing(Ranged("SOIL_PH", K::Real, true, 0, 14)),
        // Hydrological soil groups A to D, coded 1 to 4 (the curve number has no other column).
        Ranged("HYDROSOILGROUP", K::Integer, true, 1, 4),
        Ranged("SOILTEXTURECLASS", K::Integer, true, 0, 8),
        Col("SLOPE_PCT", K::Real, true),
        Col("TEMP_ANN_C", K::Real, true),
        Ranged("PRECIP_ANN_mm", K::Real, true, 0, kInf),
        Col("CROP_CALENDAR_REGION_ID", K::Integer, true),
        // A crop not grown in the cell may be left empty.
        Col("*CM_*", K::Real),
    };
    // The monthly names outlive the rules, which only view them.
    static const std::vector<std::string> monthly = [] {
        std::vector<std::string> names;
        for (const char* month :
             {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"}) {
            names.push_back(std::string("TEMP_") + month + "_C");
            names.push_back(std::string("PRECIP_") + month + "_mm");
        }
        return names;
    }();
    for (std::size_t i = 0; i < monthly.size(); i += 2) {
        columns.push_back(Col(monthly[i], K::Real, true));
        columns.push_back(Ranged(monthly[i + 1], K::Real, true, 0, kInf));
    }
    return {"GridCells_10k", "MIVO", {"ID_10K"}, std::move(columns)};
}

TTableRules Crops() {
    return {"Crops",
            "MIVO",
            {"APPLICATION_CROP_ID"},
            {
                Col("APPLICATION_CROP_ID", K::Integer, true),
                Col("APPLICATION_CROP_NAME", K::Text),
                Col("MIVO_CROP_ID", K::Integer),
                Col("MIVO_CROP_NAME", K::Text),
                Col("FOCUS_INTERCEPTION_CROP_ID", K::Integer, true),
                Col("FOCUS_INTERCEPTION_CROP_NAME", K::Text),
                Col("CROP_MAP_CODE", K::Text),
                Col("LAI", K::Real),
                Col("TRANSFER_FACTOR_cm2_h", K::Real),
                Ranged("INTERCEPTION_MIN", K::Real, false, 0, 1),
                Ranged("INTERCEPTION_MAX", K::Real, false, 0, 1),
                Col("FOCUS_DRIFT_CROP_GROUP", K::Text),
                Col("CN_CROP_GROUP", K::Text),
                Col("EROSION_CROP_GROUP", K::Text),
                Col("USLE_C_FALLOW_STAGE", K::Real),
                Col("USLE_C_EMERGENCE_STAGE", K::Real),
                Col("USLE_C_MATURE_STAGE", K::Real),
                Col("USLE_C_SENESCENCE_STAGE", K::Real),
                Col("CROP_SYSTEM", K::Text),
                Col("FALLOW_STAGE", K::Boolean),
                Col("EMERGENCE_STAGE", K::Boolean),
                Col("MATURE_STAGE", K::Boolean),
                Col("SENESCENCE_STAGE", K::Boolean),
                Col("SCEN_BIRDS_GS", K::Integer),
                Col("SCEN_MAMMALS_GS", K::Integer),
                Col("SCEN_BIRDS_ST", K::Integer),
                Col("SCEN_MAMMALS_ST", K::Integer),
            }};
}

TTableRules CropCalendar() {
    // A day of 0 means "no such stage" (the crop then has no stage on any day).
    return {"CropCalendar",
            "MIVO",
            {"FOCUS_INTERCEPTION_CROP_ID", "CROP_CALENDAR_REGION_ID"},
            {
                Col("FOCUS_INTERCEPTION_CROP_ID", K::Integer, true),
                Col("CROP_CALENDAR_REGION_ID", K::Text, true),
                Col("CROP_CALENDAR_REGION_NAME", K::Text),
                Ranged("EMERGENCE_DAY", K::Integer, false, 0, 366),
                Ranged("MATURATION_DAY", K::Integer, false, 0, 366),
                Ranged("HARVEST_DAY", K::Integer, false, 0, 366),
            }};
}

TTableRules CompoundProperties() {
    std::vector<TColumnRule> columns = {
        Col("COMPOUND_ID", K::Text, true),
        Col("COMPOUND_NAME", K::Text),
        Col("CHEMICAL_CLASS", K::Text),
        Col("CHEMICAL_USE", K::Text),
    };
    // A gap is NULL or the missing-value marker (-9999 or -999999).
    for (int p = 0; p < cpCount; ++p) {
        const auto property = static_cast<TCompoundProperty>(p);
        columns.push_back(
            Col(CompoundPropertyName(property), IsIntegerCompoundProperty(property) ? K::Integer : K::Real));
    }
    return {"CompoundProperties", "COMPOUND", {"COMPOUND_ID"}, std::move(columns)};
}

TTableRules TerrestrialParameters() {
    std::vector<TColumnRule> columns = {
        Col("ID", K::Text, true),
        Col("NAME", K::Text),
        Col("Method_of_Application", K::Text),
        Col("TaxonomicGroup_Name", K::Text),
        Col("FoodItemName1", K::Text),
        Col("FoodItemName2", K::Text),
        Col("FoodItemName3", K::Text),
    };
    for (const char* name :
         {"Treated_Crop_Scenario", "Number_of_Species", "Species_Nr", "Spec_Group_DEE", "Spec_Group_AE",
          "Food_Items_Nr", "Food_Item_ID1", "Food_Item_ID2", "Food_Item_ID3"})
        columns.push_back(Col(name, K::Integer));
    columns.push_back(Ranged("Perc_Dry_Soil", K::Integer, false, 0, 100));
    for (const char* name : {"Species_BW_g", "Log_a", "b", "FoodEnergy1", "FoodMoistureContent1",
                             "FoodEnergy2", "FoodMoistureContent2", "FoodEnergy3", "FoodMoistureContent3"})
        columns.push_back(Col(name, K::Real));
    return {"Ter_Parameters", "MIVO", {"ID"}, std::move(columns)};
}

TTableRules Assimilation(std::string_view dataType, std::initializer_list<const char*> values) {
    std::vector<TColumnRule> columns = {Col("ID", K::Integer, true), Col("NAME", K::Text)};
    // Assimilation efficiencies in percent.
    for (const char* name : values)
        columns.push_back(Ranged(name, K::Integer, false, 0, 100));
    return {dataType, "MIVO", {"ID"}, std::move(columns)};
}

TTableRules VariableDetails() {
    std::vector<TColumnRule> columns = {
        Col("var_name", K::Text, true), Col("var_topic", K::Text), Col("var_label", K::Text),
        Col("var_descr", K::Text),      Col("var_unit", K::Text),  Col("var_data_type", K::Text),
        Col("mvr", K::Boolean),         Col("range_min", K::Real), Col("range_max", K::Real),
        Col("default_value", K::Real),
    };
    for (const char* indicator : kIndicatorNames)
        columns.push_back(Col(indicator, K::Boolean));
    return {"VariableDetails", "MIVO", {"var_name"}, std::move(columns)};
}

std::vector<TTableRules> MakeRules() {
    std::vector<TTableRules> rules;
    rules.push_back({"Years", "USAGE", {"YEAR"}, {Col("YEAR", K::Integer, true)}});
    rules.push_back({"ApplicationCropsInUse",
                     "USAGE",
                     {"application_crop_id"},
                     {Col("application_crop_id", K::Integer, true)}});
    rules.push_back(Crops());
    rules.push_back(CropCalendar());
    rules.push_back({"CompoundsInUse", "USAGE", {"COMPOUND_ID"}, {Col("COMPOUND_ID", K::Integer, true)}});
    rules.push_back(CompoundProperties());
    rules.push_back(Applications());
    rules.push_back({"ApplicationMethods",
                     "MIVO",
                     {"METHOD_OF_APPLICATION"},
                     {Col("METHOD_OF_APPLICATION", K::Text, true), Col("DESCRIPTION", K::Text)}});
    rules.push_back(GridCells());
    rules.push_back(
        {"AreaGrownInNUTS1", "MIVO", {"NUTS1"}, {Col("NUTS1", K::Text), Col("SumOfCM_*", K::Real)}});
    rules.push_back(
        {"Parameters",
         "MIVO",
         {"PARAMETER_ID"},
         {Col("PARAMETER_ID", K::Text, true), Col("PARAMETER_NAME", K::Text),
          Col("PARAMETER_VALUE", K::Real, true), Col("DEFAULT_VALUE", K::Real),
          Col("PARAMETER_UNIT", K::Text), Col("WORKPACKAGE", K::Text), Col("DEFINITION", K::Text)}});
    rules.push_back(TerrestrialParameters());
    rules.push_back(Assimilation("TER_Birds_ASS", {"ANIMALPREY", "FRUITS", "HERBAGE", "SEEDS"}));
    rules.push_back(
        Assimilation("TER_ANIMALS_ASS", {"Vertebrates", "Insects", "Nuts", "Seeds", "Grasses",
                                         "Mixed_vegetation", "Crops_Forbs", "Tree_browse", "Hay"}));
    rules.push_back(VariableDetails());
    rules.push_back(
        {"POEM",
         "MIVO",
         {"METHOD_OF_APPLICATION", "FORMULATION"},
         {Col("METHOD_OF_APPLICATION", K::Text), Col("FORMULATION", K::Text), Col("MIX_LOAD_INHAL", K::Real),
          Col("MIX_LOAD_HAND", K::Real), Col("APPLIC_INHAL", K::Real), Col("APPLIC_HAND", K::Real),
          Col("APPLIC_DERMAL", K::Real)}});
    return rules;
}

/// "7", "-0.5", "1.5E-07": the shortest text that reads back as the same number.
std::string NumberText(double value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool GlobMatches(std::string_view pattern, std::string_view name) {
    const bool leading = !pattern.empty() && pattern.front() == '*';
    const bool trailing = pattern.size() > 1 && pattern.back() == '*';
    if (!leading && !trailing)
        return SameText(pattern, name);
    std::string core = UpperCase(std::string(
        pattern.substr(leading ? 1 : 0, pattern.size() - (leading ? 1 : 0) - (trailing ? 1 : 0))));
    const std::string upper = UpperCase(std::string(name));
    if (leading && trailing)
        return upper.find(core) != std::string::npos;
    if (trailing)
        return upper.rfind(core, 0) == 0;
    return upper.size() >= core.size() && upper.compare(upper.size() - core.size(), core.size(), core) == 0;
}

bool ParseFlag(std::string_view text, bool& flag) {
    const std::string t(TrimBlanks(text));
    for (const char* yes : {"true", "yes", "-1", "1"})
        if (SameText(t, yes))
            return flag = true, true;
    for (const char* no : {"false", "no", "0"})
        if (SameText(t, no))
            return flag = false, true;
    return false;
}

}  // namespace

// ---- TColumnRule

bool TColumnRule::Matches(std::string_view column) const {
    return GlobMatches(Column, column);
}

bool TColumnRule::HasRange() const {
    return Min != -kInf || Max != kInf;
}

bool TColumnRule::InRange(double value) const {
    if (MissingAllowed && value == kRefDataMissing)
        return true;
    if (MinExclusive ? !(value > Min) : !(value >= Min))
        return false;
    return value <= Max;
}

std::string TColumnRule::RangeText() const {
    if (Min != -kInf && Max != kInf)
        return NumberText(Min) + " to " + NumberText(Max);
    if (Min != -kInf)
        return (MinExclusive ? "more than " : "at least ") + NumberText(Min);
    if (Max != kInf)
        return "at most " + NumberText(Max);
    return "any value";
}

// ---- TTableRules

const TColumnRule* TTableRules::Find(std::string_view column) const {
    for (const auto& rule : Columns)
        if (rule.Matches(column))
            return &rule;
    return nullptr;
}

const TColumnRule& TTableRules::Rule(std::string_view column) const {
    const auto* rule = Find(column);
    MIVO_ASSERT_MSG(rule != nullptr, "No validation rule for column " + std::string(column),
                    "Model\\RefData\\ValidationRules");
    return *rule;
}

const std::vector<TTableRules>& AllValidationRules() {
    static const std::vector<TTableRules> rules = MakeRules();
    return rules;
}

const TTableRules& ValidationRules(std::string_view dataType) {
    for (const auto& table : AllValidationRules())
        if (SameText(table.DataType, dataType))
            return table;
    RaiseAssertion("No validation rules for " + std::string(dataType), "Model\\RefData\\ValidationRules",
                   __LINE__);
}

// ---- values

TRawValue TRawValue::OfInteger(std::int64_t value) {
    TRawValue raw;
    raw.Kind = Type::Integer;
    raw.Integer = value;
    return raw;
}

TRawValue TRawValue::OfReal(double value) {
    TRawValue raw;
    raw.Kind = Type::Real;
    raw.Real = value;
    return raw;
}

TRawValue TRawValue::OfText(std::string text) {
    TRawValue raw;
    raw.Kind = Type::Text;
    raw.Text = std::move(text);
    return raw;
}

std::string TRawValue::Display() const {
    switch (Kind) {
        case Type::Null:
            return "NULL";
        case Type::Integer:
            return std::to_string(Integer);
        case Type::Real:
            return NumberText(Real);
        default:
            return Text;
    }
}

std::string IdentifierText(const TJudgement& judgement) {
    int value = 0;
    if (!judgement.Ok || judgement.IsNull || TryStrToInt(judgement.Text, value))
        return judgement.Text;
    return std::to_string(judgement.Whole);
}

bool TryParseNumber(std::string_view text, double& value) {
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    // from_chars also reads "nan" and "inf": a table holds neither.
    const char first = text.front() == '-' && text.size() > 1 ? text[1] : text.front();
    if (!(first >= '0' && first <= '9') && first != '.')
        return false;
    double parsed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

TJudgement Judge(const TColumnRule& rule, const TRawValue& value, bool checkRange) {
    TJudgement j;
    // Numbers get their text only where a text is read (formatting every number would cost more than
    // the judging itself).
    if (value.Kind == TRawValue::Type::Text)
        j.Text = value.Text;
    else if (rule.Kind == TValueKind::Text && value.Kind != TRawValue::Type::Null)
        j.Text = value.Display();
    if (value.Kind == TRawValue::Type::Null) {
        j.IsNull = true;
        j.Text.clear();
        j.Ok = !rule.Required;
        if (!j.Ok)
            j.Problem = "no value";
        return j;
    }
    auto quoted = [&value] { return "'" + value.Display() + "'"; };
    switch (rule.Kind) {
        case TValueKind::Text:
            j.Ok = true;
            return j;
        case TValueKind::Date: {
            if (value.Kind == TRawValue::Type::Text) {
                TDateTime date = 0;
                if (!TryParseIsoDateTime(std::string(TrimBlanks(value.Text)), date)) {
                    j.Problem = quoted() + " is not a date";
                    return j;
                }
                j.Number = date;
            } else {
                j.Number =
                    value.Kind == TRawValue::Type::Integer ? static_cast<double>(value.Integer) : value.Real;
                // A day number from 1 January 0001 to 31 December 9999.
                if (!(j.Number >= -693593.0 && j.Number < 2958466.0)) {
                    j.Problem = quoted() + " is not a date";
                    return j;
                }
            }
            j.Ok = true;
            return j;
        }
        case TValueKind::Boolean: {
            bool flag = false;
            if (value.Kind == TRawValue::Type::Text) {
                if (!ParseFlag(value.Text, flag)) {
                    j.Problem = quoted() + " is not a yes/no value";
                    return j;
                }
            } else {
                flag = value.Kind == TRawValue::Type::Integer ? value.Integer != 0 : value.Real != 0.0;
            }
            j.Number = flag ? 1 : 0;
            j.Ok = true;
            return j;
        }
        case TValueKind::Integer:
        case TValueKind::Real:
            break;
    }
    double number = 0;
    if (value.Kind == TRawValue::Type::Integer) {
        number = static_cast<double>(value.Integer);
        j.Whole = value.Integer;
    } else if (value.Kind == TRawValue::Type::Real) {
        number = value.Real;
    } else if (!TryParseNumber(value.Text, number)) {
        j.Problem =
            quoted() + (rule.Kind == TValueKind::Integer ? " is not a whole number" : " is not a number");
        return j;
    }
    if (rule.Kind == TValueKind::Integer && value.Kind != TRawValue::Type::Integer) {
        if (number != std::floor(number) || std::fabs(number) > 9.0e15) {
            j.Problem = quoted() + " is not a whole number";
            return j;
        }
        j.Whole = static_cast<std::int64_t>(number);
    }
    j.Number = number;
    if (checkRange && !rule.InRange(number)) {
        j.Problem = value.Display() + " is outside " + rule.RangeText();
        return j;
    }
    j.Ok = true;
    return j;
}

}  // namespace mivo
