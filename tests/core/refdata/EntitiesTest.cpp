/*
 * Tests the reference entities in memory, without any database. Crops are checked for growth stage
 * and drift class from their calendars, and for setters and Clone. Compounds are checked for Kom
 * at a pH, named property access and fill statuses. Grid cells are checked for soil helpers,
 * monthly arrays and crop areas. Composite regions flatten their nested grid cells. Variable
 * details and attributes are looked up by name. CropWithCalendar builds each crop that a test
 * needs from plain integer rows.
 */
#include <cmath>
#include <vector>

#include "common/Error.h"
#include "common/Format.h"
#include "core/refdata/entities/Attribute.h"
#include "core/refdata/entities/CompositeRegion.h"
#include "core/refdata/entities/Compound.h"
#include "core/refdata/entities/Crop.h"
#include "core/refdata/entities/GridCell.h"
#include "core/refdata/entities/VariableDetail.h"
#include "support/TestSupport.h"

namespace mivo::test {
namespace {

// Each entry is {region, emergence, maturation, harvest}, and the region number becomes the
// calendar row's text ID. The crop always gets ID "1". The drift group goes through
// LoadFocusDriftCropGroup, not the upper-casing setter.
Ref<TCrop> CropWithCalendar(std::vector<std::vector<int>> entries, const std::string& driftGroup = "") {
    std::vector<Ref<TCropDays>> calendar;
    for (const auto& e : entries)
        calendar.push_back(std::make_shared<TCropDays>(std::to_string(e[0]), "region", e[1], e[2], e[3]));
    auto crop = std::make_shared<TCrop>("1", calendar);
    crop->LoadFocusDriftCropGroup(driftGroup);
    return crop;
}

// Worked from the calendar 100/180/220: emergence covers days 100 through 180 inclusive, mature
// covers 181 through 220, and senescence runs to 250, which is harvest plus 30. When emergence
// (290) comes after maturation (150), the season wraps the year end. With two seasons, the day
// picks the matching one. A region with no row gives csNone.
TEST(Crop, StagesFollowTheCalendarOfTheRegion) {
    struct Case {
        const char* what;
        std::vector<std::vector<int>> calendar;  // region, emergence, maturation, harvest
        int day;
        int stage;
    };
    const std::vector<Case> cases = {
        {"before emergence", {{7, 100, 180, 220}}, 99, csFallow},
        {"emergence day", {{7, 100, 180, 220}}, 100, csEmergence},
        {"maturation day", {{7, 100, 180, 220}}, 180, csEmergence},
        {"after maturation", {{7, 100, 180, 220}}, 181, csMature},
        {"harvest day", {{7, 100, 180, 220}}, 220, csMature},
        {"after harvest", {{7, 100, 180, 220}}, 221, csSenescence},
        {"end of senescence", {{7, 100, 180, 220}}, 250, csSenescence},
        {"after senescence", {{7, 100, 180, 220}}, 251, csFallow},
        {"winter crop in spring", {{7, 290, 150, 200}}, 100, csEmergence},
        {"winter crop after maturation", {{7, 290, 150, 200}}, 160, csMature},
        {"winter crop after sowing", {{7, 290, 150, 200}}, 300, csEmergence},
        {"winter crop after harvest", {{7, 290, 150, 200}}, 210, csFallow},
        {"two seasons, first", {{7, 20, 100, 150}, {7, 160, 250, 300}}, 100, csEmergence},
        {"two seasons, second", {{7, 20, 100, 150}, {7, 160, 250, 300}}, 200, csEmergence},
        {"two seasons, after both", {{7, 20, 100, 150}, {7, 160, 250, 300}}, 340, csFallow},
        {"other region", {{8, 100, 180, 220}}, 150, csNone},
    };
    // The case name is printed with a failure, to show which row broke.
    for (const auto& c : cases)
        EXPECT_EQ(CropWithCalendar(c.calendar)->GetCropStageOnDayNr(7, c.day).Stage, c.stage) << c.what;

    // A wrapped season reports its days as stored. SenescenceDay equals HarvestDay, and
    // EndOfSenescenceDay is harvest plus 30 (200 becomes 230).
    const auto info = CropWithCalendar({{7, 290, 150, 200}})->GetCropStageOnDayNr(7, 100);
    EXPECT_EQ(std::vector<int>({info.EmergenceDay, info.MaturationDay, info.SenescenceDay, info.HarvestDay,
                                info.EndOfSenescenceDay}),
              std::vector<int>({290, 150, 200, 200, 230}));  // as found, without the 365 added
    // Day 200 falls in the second season, so that season's harvest of 300 is reported.
    const auto second =
        CropWithCalendar({{7, 20, 100, 150}, {7, 160, 250, 300}})->GetCropStageOnDayNr(7, 200);
    EXPECT_EQ(second.HarvestDay, 300);
}

// Day 150 lies before maturation (180) and day 200 after it. Only vines and fruits change with
// maturity (3 to 4, 5 to 6). Hops give 2, large vegetables give 1, and the other groups give 0.
// Group names are matched ignoring case.
TEST(Crop, DriftClassByGroupAndMaturity) {
    struct Case {
        std::string group;
        int day;
        int expected;
    };
    const std::vector<Case> cases = {
        {"Vines", 150, 3},
        {"vines", 200, 4},
        {"FRUITS", 150, 5},
        {"Fruits", 200, 6},
        {"hops", 200, 2},
        {"Large vegetables", 200, 1},
        {"arable", 200, 0},
        {"Arable and small vegetables", 200, 0},
        {"small vegetables", 200, 0},
        {"orchards", 200, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CropWithCalendar({{7, 100, 180, 220}}, c.group)->GetFocusDriftClass(c.day, 7), c.expected)
            << c.group << " " << c.day;
    // Without a calendar for the region the crop counts as not mature.
    EXPECT_EQ(CropWithCalendar({}, "vines")->GetFocusDriftClass(200, 7), 3);
}

TEST(Crop, SettersEqualityAndClone) {
    TCrop crop("12");
    // A zero or negative LAI is stored as 1. Only positive values are kept.
    crop.SetLAI(0);
    EXPECT_EQ(crop.GetLAI(), 1.0f);
    crop.SetLAI(-2);
    EXPECT_EQ(crop.GetLAI(), 1.0f);
    crop.SetLAI(0.5f);
    EXPECT_EQ(crop.GetLAI(), 0.5f);
    crop.SetFocusDriftCropGroup("Vines");
    // The setter stores the group in upper case.
    EXPECT_EQ(crop.GetFocusDriftCropGroup(), "VINES");

    auto original = CropWithCalendar({{7, 100, 180, 220}}, "Fruits");
    original->SetName("Apples [1]");
    original->SetCropMapCode("APPL");
    original->SetInterceptionMax(0.75f);
    original->LoadLAI(3);
    original->SetCropSystem(1);
    // Clone copies the ID, name, map code, interception maximum and drift group. It leaves LAI,
    // crop system and calendar at their defaults. The drift group comes out upper case even though
    // it was loaded as "Fruits".
    auto clone = std::dynamic_pointer_cast<TCrop>(original->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, original);
    EXPECT_EQ(clone->GetID(), "1");
    EXPECT_EQ(clone->GetName(), "Apples [1]");
    EXPECT_EQ(clone->GetCropMapCode(), "APPL");
    EXPECT_EQ(clone->GetInterceptionMax(), 0.75f);
    EXPECT_EQ(clone->GetFocusDriftCropGroup(), "FRUITS");
    EXPECT_EQ(clone->GetLAI(), 0.0f);  // not copied
    EXPECT_EQ(clone->GetCropSystem(), 0);
    EXPECT_TRUE(clone->Calendar().empty());
    // Equals holds despite the differing LAI and calendar. It fails for another ID, and also for a
    // non-crop object with the same ID.
    EXPECT_TRUE(original->Equals(clone));
    EXPECT_FALSE(original->Equals(std::make_shared<TCrop>("2")));
    EXPECT_FALSE(original->Equals(std::make_shared<TCropDays>("1", "r", 1, 2, 3)));  // same ID, not a crop
}

TEST(Compound, KomAtPhIsASinglePrecisionResult) {
    // A bare ID gives the placeholder name, -9999 for missing values, and CompoundNr parsed from
    // the ID.
    TCompound compound("12");
    EXPECT_EQ(compound.GetName(), "Compound 12 (not matched by Compound DB!)");
    EXPECT_EQ(compound.GetCompoundNr(), 12);
    EXPECT_EQ(compound.GetChemicalClass(), "-9999");
    EXPECT_EQ(compound.GetLogKow__(), -9999.0);

    compound.SetpH_dependent_sorption_bool(1);
    compound.SetKom_acid_L_kg(100);
    compound.SetKom_base_L_kg(10);
    compound.SetpKa__(4);
    compound.SetMolMass_g_mol(201);
    // With these inputs, the pH-dependent Kom is (acid + base·f)/(1+f) with f = 200/201, rounded
    // to float. That is (100 + 9.95)/1.995 ≈ 55.11.
    const double f = 200.0 / 201.0;
    EXPECT_EQ(compound.GetKomAtPh(4), static_cast<double>(static_cast<float>((100 + 10 * f) / (1 + f))));
    EXPECT_NEAR(compound.GetKomAtPh(4), 55.11, 0.005);

    // An acid Kom below the base Kom, or an acid Kom that is missing, gives -9999.
    compound.SetKom_acid_L_kg(5);  // acid below base
    EXPECT_EQ(compound.GetKomAtPh(4), -9999.0);
    compound.SetKom_acid_L_kg(-9999);
    EXPECT_EQ(compound.GetKomAtPh(4), -9999.0);

    // Without pH-dependent sorption the plain Kom_L_kg passes through float, so 0.1 comes back as
    // 0.1f and differs from the double 0.1.
    compound.SetpH_dependent_sorption_bool(0);
    compound.SetKom_L_kg(0.1);
    EXPECT_EQ(compound.GetKomAtPh(7), static_cast<double>(0.1f));
    EXPECT_NE(compound.GetKomAtPh(7), 0.1);
}

TEST(Compound, PropertiesByNameIgnoreCaseAndWarnOnUnknownNames) {
    // Captures the platform messages, so that the warnings can be counted.
    ScopedConsolePlatform platform;
    TCompound compound("3");
    // Property names are matched ignoring case. LogKow__ is read back as a double, while the _bool
    // property is stored and read back as an int.
    compound.SetPropertyValue("logkow__", 2.5);
    compound.SetPropertyValue("SYSTEMIC_EFFECT_BOOL", 1.0);
    EXPECT_EQ(std::get<double>(compound.GetPropertyValue("LogKow__")), 2.5);
    EXPECT_EQ(std::get<int>(compound.GetPropertyValue("Systemic_Effect_bool")), 1);
    EXPECT_TRUE(platform->Messages().empty());

    // An unknown name reads as int 0. Reading and writing it each add one warning.
    EXPECT_EQ(std::get<int>(compound.GetPropertyValue("Colour")), 0);
    compound.SetPropertyValue("Colour", 3.0);
    ASSERT_EQ(platform->Messages().size(), 2u);
    EXPECT_EQ(platform->Messages()[0].Text, "Compound.GetPropertyValue: unknown property \"Colour\"");
    EXPECT_EQ(platform->Messages()[1].Text, "Compound.SetPropertyValue: unknown property \"Colour\"");
    EXPECT_EQ(platform->Messages()[1].Type, TMsgDlgType::mtWarning);

    compound.SetPropertyStatus("LogKow__", 2);
    // Only the first status recorded for a property is kept. A property with no status reads 0.
    compound.SetPropertyStatus("LogKow__", 3);  // the first status stays
    EXPECT_EQ(compound.RecordedStatus("LOGKOW__"), 2);
    EXPECT_EQ(compound.RecordedStatus("Pvap_mPa"), 0);
}

TEST(Compound, NonIntegerIdEndsTheCreation) {
    // The ID must be a whole number, because the compound number is parsed from it.
    EXPECT_THROW(TCompound("A12"), EConvertError);
}

TEST(GridCell, SoilValuesAndMonths) {
    struct Texture {
        int soilClass;
        double factor;
    };
    // Classes 0 through 8 have factors. 0, 6 and 7 give 0, and the others are float constants,
    // which is why the expected values are float literals.
    for (auto t : {Texture{0, 0}, Texture{1, 0.2761f}, Texture{5, 0.538f}, Texture{6, 0}, Texture{7, 0},
                   Texture{8, 0.665f}})
        EXPECT_EQ(SoilTextureFactorOfClass(t.soilClass), t.factor) << t.soilClass;
    // Classes outside 0–8 throw.
    EXPECT_THROW(SoilTextureFactorOfClass(9), EMivoError);
    EXPECT_THROW(SoilTextureFactorOfClass(-1), EMivoError);

    EXPECT_DOUBLE_EQ(SoilDensityFromOc(0), 1.8);
    // om = 1.724·OC/100 and density = 1.24·om + 1.8 − 2.91·√om. OC 2 gives om 0.03448 and a
    // density of about 1.302, while OC 0 gives 1.8.
    const double om = 1.724 * 2.0 / 100;
    EXPECT_DOUBLE_EQ(SoilDensityFromOc(2.0), 1.24 * om + 1.8 - 2.91 * std::sqrt(om));

    TGridCell cell("C1");
    // Months are numbered 1 to 12. The water temperature reads back the value set as the
    // temperature, and month 0 or 13 throws.
    cell.SetTempMonth(7, 20);
    EXPECT_EQ(cell.GetWaterTempMonth(7), 20.0);
    cell.SetPrecipMonth(12, 80);
    EXPECT_EQ(cell.GetPrecipMonth(12), 80.0);
    EXPECT_THROW(cell.GetTempMonth(0), EMivoError);
    EXPECT_THROW(cell.SetPrecipMonth(13, 1), EMivoError);
    EXPECT_EQ(cell.GetFixedValue(), 20.1);
    EXPECT_TRUE(cell.GetCropAreaIterator()->IsDone());
    // A null crop area is not stored. The iterator and FindCropArea only see WHEA, and the lookup
    // is case-sensitive.
    cell.AddCropArea(nullptr);
    cell.AddCropArea(std::make_shared<TCropArea>("WHEA", 12.5, -9999));
    auto it = cell.GetCropAreaIterator();
    ASSERT_FALSE(it->IsDone());
    EXPECT_EQ(Supports<ICropArea>(it->NextItem())->GetCropCode(), "WHEA");
    EXPECT_TRUE(it->IsDone());
    ASSERT_NE(cell.FindCropArea("WHEA"), nullptr);
    EXPECT_EQ(cell.FindCropArea("whea"), nullptr);
}

// Nested composites are flattened into grid cells in member order, and null members are ignored.
// The region iterator counts direct members (a, b and inner), which gives 3.
TEST(CompositeRegion, NestedCellsAreFlattenedInMemberOrder) {
    auto outer = std::make_shared<TCompositeRegion>();
    auto inner = std::make_shared<TCompositeRegion>();
    for (auto id : {"a", "b"})
        outer->AddRegion(std::make_shared<TGridCell>(id));
    for (auto id : {"c", "d", "e"})
        inner->AddRegion(std::make_shared<TGridCell>(id));
    outer->AddRegion(inner);
    outer->AddRegion(nullptr);
    EXPECT_EQ(outer->GetGridCellCount(), 5);
    std::vector<std::string> ids;
    for (auto it = outer->GetGridCellIterator(); !it->IsDone();)
        ids.push_back(Supports<IPersistent>(it->NextItem())->GetID());
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    int direct = 0;
    for (auto it = outer->GetRegionIterator(); !it->IsDone(); it->Next())
        ++direct;
    EXPECT_EQ(direct, 3);
    // RemoveRegion returns the number of grid cells removed with the member. Once the member is
    // gone it returns 0.
    EXPECT_EQ(outer->RemoveRegion(inner), 3);
    EXPECT_EQ(outer->GetGridCellCount(), 2);
    EXPECT_EQ(outer->RemoveRegion(inner), 0);
}

// The ID is var_name. Field names are matched ignoring case and return a string or a bool variant.
// An unknown field throws. IndicatorIndex also ignores case.
TEST(VariableDetail, FieldValuesByNameIgnoringCase) {
    TVariableDetail detail("LogKow__");
    detail.SetTopic("COMPOUND");
    detail.Set_fish_chronic_flowing(true);
    EXPECT_EQ(detail.GetID(), "LogKow__");
    EXPECT_EQ(std::get<std::string>(detail.GetFieldValue("VAR_TOPIC")), "COMPOUND");
    EXPECT_EQ(std::get<std::string>(detail.GetFieldValue("var_name")), "LogKow__");
    EXPECT_TRUE(std::get<bool>(detail.GetFieldValue("FISH_CHRONIC_FLOWING")));
    EXPECT_FALSE(std::get<bool>(detail.GetFieldValue("fish_chronic_standing")));
    EXPECT_THROW_MSG(detail.GetFieldValue("var_label"), EMivoError,
                     "DEBUG: Call to undefined VariableDetail field name: \"var_label\"");
    EXPECT_EQ(IndicatorIndex("groundwater"), 0);
    EXPECT_EQ(IndicatorIndex("Fish_Chronic_Flowing"), 28);
}

// Equals compares names exactly, so "fish" and "FISH" differ. HasSameValue compares only the
// value. Clone carries over the flag and the text.
TEST(Attribute, ComparisonAndClone) {
    auto a = std::make_shared<TAttribute>("fish", 0.5, "x");
    auto b = std::make_shared<TAttribute>("FISH", 0.5);
    EXPECT_FALSE(a->Equals(b));  // names compare exactly
    EXPECT_TRUE(a->HasSameValue(b));
    EXPECT_TRUE(a->HasName("fish"));
    a->SetFlag(false);
    auto clone = std::dynamic_pointer_cast<TAttribute>(a->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(a->Equals(clone));
    EXPECT_FALSE(clone->GetFlag());
    EXPECT_EQ(clone->GetText(), "x");
}

}  // namespace
}  // namespace mivo::test
