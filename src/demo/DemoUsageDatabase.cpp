/*
 * Generates two years of synthetic application rows and writes them in one transaction. For each
 * year, every region's crop area is split into strata of region and crop. Each stratum gets a
 * record count in proportion to its area, and each record is filled from a use drawn by weight. A
 * few records are then spoiled on purpose, and one to three get an out-of-range mitigation factor.
 * The returned counts hold the years, the rows per year, the spoiled rows and the sorted compound
 * and crop ids that occur.
 */
#include "demo/DemoUsageDatabase.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "demo/DemoCompounds.h"
#include "demo/DemoCropAreas.h"
#include "demo/DemoCrops.h"
#include "demo/DemoGeography.h"
#include "demo/DemoRandom.h"
#include "demo/DemoScale.h"
#include "demo/DemoTableWriter.h"
#include "demo/EmbeddedFiles.h"

namespace mivo::demo {

namespace {

// One application row before insertion; the defaults give a single event with no interval, no
// buffer and a mitigation factor of 1.
struct TRecord {
    std::string Region;
    int Crop = 0;
    int Compound = 0;
    std::string Method, Formulation;
    int Year = 0, Month = 1, Day = 1;
    double Rate = 0, Area = 0;
    int Events = 1, Interval = 0;
    double Buffer = 0, Margin = 0, Mitigation = 1;
    int FloweringWeeds = 0;
    std::string Tag;
};

// Month must be 1 to 12; the year 2000 is a leap year and 1900 is not.
int DaysInMonth(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Rounds to the nearest multiple of step; for example, Round(2.26, 0.1) gives 2.3.
double Round(double v, double step) {
    return std::round(v / step) * step;
}

// Passes the weights to random.Pick and returns the value of the option at the index it draws.
template <typename T>
T Choose(TDemoRandom& random, const std::vector<std::pair<T, double>>& options) {
    std::vector<double> weights;
    for (const auto& o : options)
        weights.push_back(o.second);
    return options[random.Pick(weights)].first;
}

// Only these methods get a buffer width and a mitigation factor below; every other method gets a
// buffer of 0 and a factor of 1.
bool IsSpray(const std::string& method) {
    return method == "GS" || method == "GSUP" || method == "MANUAL" || method == "MANUP";
}

/// Gives a valid record one defect that the validation of applications finds.
void Spoil(TRecord& r, int kind) {
    // The kind is taken modulo 9, so the counter k in Write cycles through all nine defects.
    switch (kind % 9) {
        case 0:
            r.Rate = 0;
            break;
        case 1:
            r.Area = 0;
            break;
        case 2:
            r.Events = 0;
            break;
        case 3:
            r.Method = "DUST";
            r.Formulation = "WP";
            break;
        case 4:
            r.Method = "AERIAL";
            break;
        case 5:
            r.Formulation = "SC";
            break;
        case 6:
            r.Margin = -1;
            break;
        case 7:
            r.Crop = 33;
            r.Method = "GS";
            r.Formulation = "EC";
            break;  // boom sprayer in a glasshouse
        default:
            r.Method = "GB";
            r.Formulation = "EC";
            break;
    }
}

}  // namespace

TDemoUsageCounts TDemoUsageDatabase::Write(const std::string& fileName, const TDemoGeography& geography,
                                           const TDemoCropAreas& areas, const TDemoScale& scale,
                                           int firstYear, TDemoRandom& random) {
    auto db = CreateDemoDatabase(fileName, kSchema_usage);
    SqliteTransaction transaction(*db);
    TDemoTableWriter w(
        *db, "APPLICATIONS",
        {"APPLICATION_ID", "APPLICATION_TAG", "REGION_NUTS1_ID", "APPLICATION_CROP_ID", "COMPOUND_ID",
         "METHOD_OF_APPLICATION", "FORMULATION", "YEAR", "APPLICATION_DATE", "APPLICATION_RATE_kgai_ha",
         "AREA_TREATED_ha", "NR_OF_APPLICATION_EVENTS", "APPLICATION_INTERVAL_d", "BUFFER_WIDTH_m",
         "FIELD_MARGIN_WIDTH_m", "MITIGATION_FACTOR", "FLOWERING_WEEDS_IN_CROP"});
    const auto& crops = TDemoCrops::Crops();
    // Crops that share a map code share its area.
    std::map<std::string, int> sharing;
    // If two crops share one map code, each gets half of that code's area in a region.
    for (const auto& c : crops)
        ++sharing[c.MapCode];
    // Built once for all years; the later usesByCrop[crop.Id] lookups add empty entries for crops
    // with no use, and those crops are skipped.
    std::map<int, std::vector<const TDemoUse*>> usesByCrop;
    for (const auto& u : TDemoCompounds::Uses())
        for (int crop : u.Crops)
            usesByCrop[crop].push_back(&u);

    TDemoUsageCounts counts;
    std::set<int> compoundsInUse, cropsInUse;
    std::int64_t id = 0;
    // Exactly two years are written: firstYear and firstYear + 1.
    for (int year = firstYear; year <= firstYear + 1; ++year) {
        // Each year draws from its own stream forked with the year number.
        TDemoRandom r = random.Fork(static_cast<std::uint64_t>(year));
        struct TStratum {
            int Region;
            const TDemoCrop* Crop;
            double Area;
        };
        std::vector<TStratum> strata;
        double total = 0;
        for (std::size_t region = 0; region < geography.Regions().size(); ++region) {
            for (const auto& crop : crops) {
                const int k = areas.CodeIndex(crop.MapCode);
                // Skips crops whose map code has no area index and crops with no use.
                if (k < 0 || usesByCrop[crop.Id].empty())
                    continue;
                // Adds noise of 5 % times a Bell draw to each share; a share that ends up zero or
                // negative is skipped.
                const double a = areas.RegionArea(static_cast<int>(region), k) / sharing[crop.MapCode] *
                                 (1 + 0.05 * r.Bell());
                if (a <= 0)
                    continue;
                strata.push_back({static_cast<int>(region), &crop, a});
                total += a;
            }
        }
        std::vector<TRecord> records;
        for (const TStratum& s : strata) {
            // Records in proportion to the area, and at least one where a crop is grown on 20 ha or more.
            const double expected = scale.ApplicationsPerYear * s.Area / total;
            int n = static_cast<int>(expected);
            if (r.Uniform() < expected - n)
                ++n;
            if (n == 0 && s.Area >= 20)
                n = 1;
            const auto& uses = usesByCrop[s.Crop->Id];
            std::vector<double> weights;
            for (const TDemoUse* u : uses)
                weights.push_back(u->Weight);
            for (int j = 0; j < n; ++j) {
                // Each record draws its own use, weighted by Weight, from the uses of the
                // stratum's crop.
                const TDemoUse& u = *uses[r.Pick(weights)];
                TRecord rec;
                rec.Region = geography.Regions()[s.Region].Code;
                rec.Crop = s.Crop->Id;
                rec.Compound = u.CompoundId;
                rec.Method = u.Method;
                rec.Formulation = u.Formulation;
                rec.Year = year;
                rec.Month = r.Between(u.MonthFrom, u.MonthTo);
                rec.Day = r.Between(1, DaysInMonth(year, rec.Month));
                rec.Rate = Round(r.Uniform(u.RateLow_kg_ha, u.RateHigh_kg_ha), 0.0001);
                // Each record treats a share of the stratum between half and all of area / n,
                // rounded to 0.1 ha with a floor of 0.5 ha; 100 ha over 4 records with a factor of
                // 0.8 gives 20 ha.
                rec.Area = std::max(0.5, Round(s.Area / n * r.Uniform(0.5, 1.0), 0.1));
                rec.Events = r.Between(1, u.MaxEvents);
                // An interval exists only with more than one event; it is the use's interval
                // shifted by r.Between(-2, 3) and held at 1 day or more.
                rec.Interval = rec.Events > 1 ? u.Interval_d + r.Between(-2, 3) : 0;
                if (rec.Events > 1 && rec.Interval < 1)
                    rec.Interval = 1;
                rec.Buffer = IsSpray(rec.Method)
                                 ? Choose<double>(
                                       r, {{1, 0.35}, {2, 0.2}, {3, 0.15}, {5, 0.15}, {10, 0.1}, {20, 0.05}})
                                 : 0;
                rec.Margin = Choose<double>(r, {{0.5, 0.3}, {1, 0.35}, {2, 0.25}, {3, 0.1}});
                rec.Mitigation = IsSpray(rec.Method)
                                     ? Choose<double>(r, {{1.0, 0.65}, {0.5, 0.2}, {0.25, 0.1}, {0.1, 0.05}})
                                     : 1.0;
                rec.FloweringWeeds = r.Chance(0.1) ? 1 : 0;
                rec.Tag = "survey " + std::to_string(year);
                records.push_back(rec);
            }
        }
        // A few rows carry a defect on purpose, and a few a drift reduction outside 0..1 that the
        // program reads as no reduction.
        if (!records.empty()) {
            // At least nine attempts, so every defect kind can occur, or one per 250 records;
            // 5,000 records give 20 attempts.
            const int spoiled = std::max(9, static_cast<int>(records.size()) / 250);
            for (int k = 0; k < spoiled; ++k) {
                TRecord& rec = records[r.Between(0, static_cast<int>(records.size()) - 1)];
                // The tag check skips a record that was already spoiled, so picking it again
                // neither spoils it twice nor counts it twice in Rejected.
                if (rec.Tag == "survey " + std::to_string(year)) {
                    Spoil(rec, k);
                    rec.Tag = "survey " + std::to_string(year) + " (unchecked)";
                    ++counts.Rejected;
                }
            }
            for (int k = 0; k < 3; ++k) {
                TRecord& rec = records[r.Between(0, static_cast<int>(records.size()) - 1)];
                // The same tag check keeps the mitigation of 1.5 off spoiled records; up to three
                // records get it.
                if (rec.Tag == "survey " + std::to_string(year))
                    rec.Mitigation = 1.5;
            }
        }
        for (const TRecord& rec : records) {
            char date[16];
            // Writes the date as zero-padded year-month-day.
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", rec.Year, rec.Month, rec.Day);
            // The id keeps counting across both years, so every row gets its own APPLICATION_ID.
            w.Insert({Int(++id), Text(rec.Tag), Text(rec.Region), Int(rec.Crop), Int(rec.Compound),
                      Text(rec.Method), Text(rec.Formulation), Int(rec.Year), Text(date), Real(rec.Rate),
                      Real(rec.Area), Int(rec.Events), Int(rec.Interval), Real(rec.Buffer), Real(rec.Margin),
                      Real(rec.Mitigation), Int(rec.FloweringWeeds)});
            compoundsInUse.insert(rec.Compound);
            cropsInUse.insert(rec.Crop);
        }
        counts.Years.push_back(year);
        counts.ApplicationsPerYear.push_back(static_cast<int>(records.size()));
    }
    // The commit comes before VACUUM because SQLite refuses VACUUM inside an open transaction.
    transaction.Commit();
    db->Execute("VACUUM");
    // The sets give the ids sorted and without duplicates.
    counts.CompoundIds.assign(compoundsInUse.begin(), compoundsInUse.end());
    counts.CropIds.assign(cropsInUse.begin(), cropsInUse.end());
    return counts;
}

}  // namespace mivo::demo
