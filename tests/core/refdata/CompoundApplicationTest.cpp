/*
 * Exercises TCompoundApplication, which is built from a TCompoundApplicationRecord. Construction
 * turns the date into day, week and month numbers, cleans the tag, normalises the interval and
 * drift mitigation factor, and validates the columns into an ordered list of error entries.
 * BuildApplicationEvents spreads several events around the application day and wraps days past
 * either end of the year. Once a crop is linked with SetCrop, DetermineOpenFieldSpray and
 * CheckCropSystem add checks that depend on the crop's system and buffer width. The method tables
 * are lookups that ignore letter case.
 */
#include <vector>

#include "common/Format.h"
#include "core/refdata/entities/CompoundApplication.h"
#include "support/TestSupport.h"

namespace mivo::test {
namespace {

// Returns a record that passes every check. Each test changes a copy of it, so a failure points at
// the changed field.
TCompoundApplicationRecord ValidRecord() {
    TCompoundApplicationRecord r;
    r.ApplicationID = "17";
    // The blanks at both ends are trimmed and the semicolon becomes a blank, so GetApplicationTag
    // returns "tag 1".
    r.ApplicationTag = " tag;1 ";
    r.RegionId = "NL1";
    r.CropID = "12";
    r.CompoundID = "5";
    r.MethodOfApplication = "GS";
    r.Formulation = "EC";
    r.Year = 2004;
    r.DateYear = 2004;
    r.DateMonth = 4;
    r.DateDay = 10;  // 10 April of a leap year: day 101, counted as 100
    r.ApplicationRate_kgai_ha = 1.5;
    r.AreaTreated_ha = 20;
    r.NrOfApplicationEvents = 1;
    r.ApplicationInterval_d = 0;
    r.MitigationFactor = 0.5;
    return r;
}

// Flattens events into plain vectors so that EXPECT_EQ can compare them and print any mismatch.
std::vector<std::vector<int>> Events(const TApplicationEventArray& events) {
    std::vector<std::vector<int>> result;
    for (const auto& e : events)
        result.push_back({e.DayNr, e.RelativeDay, e.WeekNr, e.MonthNr});
    return result;
}

TEST(CompoundApplication, EventsAreCentredOnTheApplicationDay) {
    struct Case {
        int day, events, interval;
        std::vector<std::vector<int>> expected;  // day, relative day, week, month
    };
    // The first event lies at day - (events-1)*interval/2, rounded half to even, and each later
    // event is one interval further on. Relative days start at 1 and step by the interval. The
    // week number is day/7+1 in integer division, e.g. 175/7+1 = 26. Wrapping uses a 365-day year:
    // 3-7 = -4 becomes 361, and 362+7 = 369 becomes 4.
    const std::vector<Case> cases = {
        {100, 3, 7, {{93, 1, 14, 4}, {100, 8, 15, 4}, {107, 15, 16, 4}}},
        {100, 2, 7, {{96, 1, 14, 4}, {103, 8, 15, 4}}},  // 96.5 rounds to the even 96
        {100, 2, 5, {{98, 1, 15, 4}, {103, 6, 15, 4}}},  // 97.5 rounds to the even 98
        {100, 1, 1, {{100, 1, 15, 4}}},
        {100, 0, 1, {}},
        // Days before 1 January and after the year's end wrap around the year.
        {3, 3, 7, {{361, 1, 52, 12}, {3, 8, 1, 1}, {10, 15, 2, 1}}},
        {362, 3, 7, {{355, 1, 51, 12}, {362, 8, 52, 12}, {4, 15, 1, 1}}},
        {10, 3, 200, {{175, 1, 26, 6}, {10, 201, 2, 1}, {210, 401, 31, 7}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Events(BuildApplicationEvents(c.day, c.events, c.interval)), c.expected)
            << c.day << " " << c.events << " " << c.interval;
}

TEST(CompoundApplication, CreationFillsDatesIntervalAndMitigation) {
    auto r = ValidRecord();
    TCompoundApplication single(r);
    EXPECT_EQ(single.GetID(), "17");
    EXPECT_EQ(single.GetApplicationID(), 17);
    EXPECT_EQ(single.GetApplicationTag(), "tag 1");
    // 10 April 2004 is day 101 of the leap year. The day number skips 29 February, giving 100,
    // which lies in week 100/7+1 = 15.
    EXPECT_EQ(single.GetDayNr(), 100);
    EXPECT_EQ(single.GetMonthNr(), 4);
    EXPECT_EQ(single.GetWeekNr(), 15);
    EXPECT_EQ(single.GetApplicationInterval(), 1);  // one event: interval 1 whatever the column
    EXPECT_EQ(Events(single.GetApplicationEvents()), (std::vector<std::vector<int>>{{100, 1, 15, 4}}));
    EXPECT_FALSE(single.GetHasErrors()) << single.GetErrorText();

    // 29 February and 1 March of a leap year are both day 60.
    for (int month : {2, 3}) {
        r.DateMonth = month;
        r.DateDay = month == 2 ? 29 : 1;
        EXPECT_EQ(TCompoundApplication(r).GetDayNr(), 60);
    }

    struct Mitigation {
        double column, expected;
    };
    // A factor above 1 or below 0 becomes 1, and a factor from 0 to 1 is kept. None of these
    // values adds an error entry.
    for (auto m : {Mitigation{1.5, 1.0}, Mitigation{-0.1, 1.0}, Mitigation{0.0, 0.0}, Mitigation{1.0, 1.0},
                   Mitigation{0.25, 0.25}}) {
        r.MitigationFactor = m.column;
        TCompoundApplication application(r);
        EXPECT_EQ(application.GetDriftMitigationFactor(), m.expected);
        EXPECT_FALSE(application.GetHasErrors());
    }

    // With several events, a zero interval column still becomes 1, while a positive interval is
    // kept as it is.
    r.NrOfApplicationEvents = 3;
    r.ApplicationInterval_d = 0;
    EXPECT_EQ(TCompoundApplication(r).GetApplicationInterval(), 1);
    r.ApplicationInterval_d = 14;
    EXPECT_EQ(TCompoundApplication(r).GetApplicationInterval(), 14);
}

TEST(CompoundApplication, ValidationEntriesInTableOrder) {
    struct Case {
        const char* what;
        void (*change)(TCompoundApplicationRecord&);
        std::vector<std::string> errors;
    };
    // Each expected vector fixes both the entries and their order. When both method and
    // formulation are known but not allowed together, the combination entry is added.
    const std::vector<Case> cases = {
        {"valid", [](TCompoundApplicationRecord&) {}, {}},
        {"lower-case gs", [](TCompoundApplicationRecord& r) { r.MethodOfApplication = "gs"; }, {}},
        {"DUST with EC",
         [](TCompoundApplicationRecord& r) { r.MethodOfApplication = "DUST"; },
         {"Invalid combination of MethodOfApplication (DUST) and Formulation (EC)!"}},
        {"empty method passes the list, fails the table",
         [](TCompoundApplicationRecord& r) { r.MethodOfApplication = ""; },
         {"Invalid combination of MethodOfApplication () and Formulation (EC)!"}},
        {"unknown method and formulation: no combination entry",
         [](TCompoundApplicationRecord& r) {
             // Neither value is in its list, so each one gets an entry of its own and no
             // combination entry follows.
             r.MethodOfApplication = "AIR";
             r.Formulation = "SL";
         },
         {"MethodOfApplicationID (AIR)", "Formulation (SL)"}},
        {"everything out of range",
         [](TCompoundApplicationRecord& r) {
             // Each of these changes adds exactly one entry, in the order the expected list below
             // gives.
             r.Year = 1899;
             r.RegionId = "";
             r.CropID = "206";
             r.CompoundID = "0";
             r.ApplicationRate_kgai_ha = 0;
             r.AreaTreated_ha = -1;
             r.NrOfApplicationEvents = 0;
             r.FieldMarginWidth_m = -0.5;
             r.BufferWidth_m = -3;  // not checked
         },
         {"Year", "RegionId", "CropID", "CompoundID", "ApplicationRate_kgai_ha", "AreaTreated_ha",
          "NrOfApplicationEvents", "FieldMarginWidth_m"}},
        {"no date",
         [](TCompoundApplicationRecord& r) {
             // The case labels 30 December 1899 as no date, and this date adds no entry.
             r.DateYear = 1899;
             r.DateMonth = 12;
             r.DateDay = 30;
         },
         {}},
    };
    for (const auto& c : cases) {
        auto r = ValidRecord();
        c.change(r);
        TCompoundApplication application(r);
        EXPECT_EQ(application.Errors(), c.errors) << c.what;
        EXPECT_EQ(application.GetHasErrors(), !c.errors.empty()) << c.what;
    }
}

TEST(CompoundApplication, ErrorTextQuotesEntriesWithBlanksCommasOrQuotes) {
    // Entries are joined by commas. An entry holding a blank, a comma or a quote is wrapped in
    // quotes with its inner quotes doubled, so Year stays bare while the method entry is quoted.
    auto r = ValidRecord();
    r.Year = 3000;
    r.MethodOfApplication = "A\"B";
    TCompoundApplication application(r);
    EXPECT_EQ(application.GetErrorText(), "Year,\"MethodOfApplicationID (A\"\"B)\"");
}

TEST(CompoundApplication, IdentifiersThatAreNoIntegersEndTheCreation) {
    auto r = ValidRecord();
    r.CropID = "12a";
    // A non-integer identifier makes the constructor throw EConvertError instead of adding an
    // error entry.
    EXPECT_THROW_MSG(TCompoundApplication{r}, EConvertError, "'12a' is not a valid integer value");
}

TEST(CompoundApplication, CropChecksAfterLinking) {
    // The greenhouse crop has system 1 and buffer width 5. The field crop keeps its defaults, and
    // each record brings a buffer width of 2.
    auto greenhouse = std::make_shared<TCrop>("12");
    greenhouse->SetCropSystem(1);
    greenhouse->SetBufferWidth_m(5);
    auto field = std::make_shared<TCrop>("12");

    struct Case {
        std::string method;
        Ref<TCrop> crop;
        bool openFieldSpray;
        std::vector<std::string> errors;
    };
    const std::vector<Case> cases = {
        {"GS", greenhouse, false, {"Invalid combination of MethodOfApplication (GS) and CropSystem!"}},
        {"GSUP", greenhouse, false, {}},
        {"GSUP", field, true, {}},
        {"LVM", field, false, {"Invalid combination of MethodOfApplication (LVM) and CropSystem!"}},
        {"DUST",
         field,
         false,
         {"Invalid combination of MethodOfApplication (DUST) and Formulation (EC)!",
          "Invalid combination of MethodOfApplication (DUST) and CropSystem!"}},
    };
    for (const auto& c : cases) {
        auto r = ValidRecord();
        r.MethodOfApplication = c.method;
        r.BufferWidth_m = 2;
        TCompoundApplication application(r);
        // SetCrop must come first, because the next two calls read the linked crop. Crop-system
        // entries follow the construction entries, as the DUST case shows. Linking the greenhouse
        // crop replaces the record's buffer width with the crop's 5.
        application.SetCrop(c.crop);
        application.DetermineOpenFieldSpray();
        application.CheckCropSystem();
        EXPECT_EQ(application.GetOpenFieldSpray(), c.openFieldSpray) << c.method;
        EXPECT_EQ(application.Errors(), c.errors) << c.method;
        EXPECT_EQ(application.GetHasErrors(), !c.errors.empty()) << c.method;
        EXPECT_EQ(application.GetBufferWidth_m(), c.crop == greenhouse ? 5.0 : 2.0);
    }
}

TEST(CompoundApplication, MethodTablesIgnoreCaseAndRejectUnknowns) {
    // Lookups ignore letter case. An unknown method, or a known method paired with a value outside
    // its table, gives false.
    EXPECT_TRUE(IsValidMethodForFormulation("sS", "granular"));
    EXPECT_FALSE(IsValidMethodForFormulation("SS", "WP"));
    EXPECT_FALSE(IsValidMethodForFormulation("XX", "WP"));
    EXPECT_FALSE(IsValidMethodForFormulation("GS", "SL"));
    EXPECT_TRUE(IsValidMethodForCropSystem("sprgrh", 1));
    EXPECT_FALSE(IsValidMethodForCropSystem("SPRGRH", 0));
    EXPECT_FALSE(IsValidMethodForCropSystem("GB", 2));
}

}  // namespace
}  // namespace mivo::test
