/*
 * Computes the terrestrial indicators for one application/crop/compound/cell pair. Execute first
 * builds per-event drift, soil-fraction and stage-flag series and a daily soil concentration
 * series, then has Doses find the worst-case bird and mammal dietary doses, then fills seven
 * indicator/status pairs plus CIF and NSDF and publishes them. Doses reads applicationType_ and
 * cif_, so Execute must set both before calling it. The member vectors are refilled on every call
 * and carry no meaning between pairs.
 */
#include "core/indicators/WP6_Model.h"

#include <algorithm>
#include <cmath>

#include "common/Format.h"
#include "common/TextUtils.h"
#include "core/engine/DebugManager.h"
#include "core/indicators/GlobalModelFunctions.h"
#include "core/indicators/ModelMath.h"
#include "core/refdata/entities/Compound.h"
#include "core/refdata/entities/CompoundApplication.h"
#include "core/refdata/entities/Crop.h"
#include "core/refdata/entities/GridCell.h"

namespace mivo {

using modelmath::Div;
using modelmath::Exp;
using modelmath::Power;

namespace {

// Stored as the value of the leading "WP6-TE" slot.
constexpr double kMissing = -9999.0;

// This order fixes the result layout: indicator i goes to slot 1+2i and its status to 2+2i. The
// applies[] array and the switch in Execute rely on the same order.
const TIndicator kIndicators[7] = {TIndicator::bees_acute_hazard,  TIndicator::earthworms_acute,
                                   TIndicator::earthworms_chronic, TIndicator::birds_rwc_acute,
                                   TIndicator::birds_rwc_chronic,  TIndicator::mammals_rwc_acute,
                                   TIndicator::mammals_rwc_chronic};

// For example, i = 6 fills slots 13 and 14, leaving 15 and 16 for CIF and NSDF, which makes 17
// names in all.
std::array<std::string, TWP6_Model::ResultCount> MakeNames() {
    std::array<std::string, TWP6_Model::ResultCount> n;
    n[0] = "WP6-TE";
    for (int i = 0; i < 7; ++i) {
        n[1 + 2 * i] = IndicatorName(kIndicators[i]);
        n[2 + 2 * i] = IndicatorStatusName(kIndicators[i]);
    }
    n[15] = "CIF";
    n[16] = "NSDF";
    return n;
}
// Built once during static initialisation and shared by every model instance.
const std::array<std::string, TWP6_Model::ResultCount> kNames = MakeNames();

// Residues in mg/kg food per kg/ha applied, by food item 1..10: acute, chronic.
const double kResidues[10][2] = {{142, 76}, {52, 29}, {142, 76}, {11, 11}, {87, 40},
                                 {14, 5.1}, {11, 11}, {87, 40},  {52, 29}, {69, 69}};

// Maps a food item id to the bird assimilation efficiency column. The value is a percentage, which
// Doses divides by 100.
int BirdEfficiency(const TBirdAssimilationEff& row, int foodItem) {
    switch (foodItem) {
        case 2:
        case 6:
            return row.ANIMALPREY;
        case 4:
            return row.SEEDS;
        case 7:
            return row.FRUITS;
        default:  // 3, 5, 8, 9, 10, 11 and any other item
            return row.HERBAGE;
    }
}

// Mammal counterpart of BirdEfficiency. Item 1 and any unlisted id fall to Crops_Forbs.
int MammalEfficiency(const TMammalsAssimilationEff& row, int foodItem) {
    switch (foodItem) {
        case 2:
        case 6:
            return row.Insects;
        case 3:
        case 10:
            return row.Grasses;
        case 4:
        case 9:
            return row.Seeds;
        case 5:
        case 8:
            return row.Mixed_vegetation;
        case 7:
        case 11:
            return row.Tree_browse;
        default:
            return row.Crops_Forbs;
    }
}

}  // namespace

TWP6_Model::TWP6_Model(std::shared_ptr<const TModelRunContext> context)
    : TSimpleModel("WP6_Model"), context_(std::move(context)) {
    SetResultNames(kNames);
}

// Checks run in order, and the first list that contains the method decides the type.
int TWP6_Model::ApplicationType(const std::string& method) {
    if (IsInList(method, "|GS|GSUP|MANUAL|MANUP|", "|"))
        return 1;
    if (IsInList(method, "|ST|", "|"))
        return 2;
    if (IsInList(method, "|DUST|", "|"))
        return 3;
    return 0;
}

// The season test comes before the application type, so a January event is state 1 even for a
// growth regulator. Seed treatment reaches 3 only when the compound is systemic. For spray and
// dust, a growth regulator (4) wins over the stage or weed flags (3).
int TWP6_Model::BeeState(int month, int applicationType, int systemicEffect, int insectGrowthRegulator,
                         bool stageFlag, bool floweringWeeds) {
    if (month <= 3 || month >= 10)
        return 1;
    switch (applicationType) {
        case 2:
            return systemicEffect != 0 ? 3 : 1;
        case 1:
        case 3:
            if (insectGrowthRegulator == 1)
                return 4;
            if (stageFlag || floweringWeeds)
                return 3;
            return 2;
        default:
            return 1;
    }
}

// Example: n = 3 and interval = 7 give ma = (1−e^−2.1)/(1−e^−0.7) ≈ 0.8775/0.5034 ≈ 1.74 and mc =
// (1−e^−1.449)/(1−e^−0.483) ≈ 0.7652/0.3831 ≈ 2.00. With n = 1 the formulas also give 1.
void TWP6_Model::MultipleApplicationFactors(int n, int interval, int foodItem, double& ma, double& mc) {
    ma = 1.0;
    mc = 1.0;
    if (interval > 1 && foodItem != 2 && foodItem != 6) {
        ma = Div(1.0 - Exp(-0.1 * n * interval), 1.0 - Exp(-0.1 * interval));
        mc = Div(1.0 - Exp(-0.069 * n * interval), 1.0 - Exp(-0.069 * interval));
    }
}

// Example: interval 7 gives (1−e^−0.483)/0.483 ≈ 0.793. Any interval of 21 days or more uses the
// fixed 0.53.
double TWP6_Model::TimeWeightedAverageFactor(int interval) {
    return interval < 21 ? Div(1.0 - Exp(-0.069 * interval), 0.069 * interval) : 0.53;
}

void TWP6_Model::Doses(const std::string& group, int scenario, int n, int interval, double rate,
                       double& acute, double& chronic) const {
    // Only the exact string "BIRDS" selects the bird tables; any other group uses the mammal
    // tables.
    const bool birds = group == "BIRDS";
    acute = 0.0;
    chronic = 0.0;
    // Species are numbered from 1. With zero species both doses stay 0.
    const int species = context_->NumberOfSpecies(group, scenario);
    for (int k = 1; k <= species; ++k) {
        const std::optional<TSpeciesRecord> record = context_->SpeciesRecord(group, scenario, k);
        if (!record) {
            throw EModelError(Format("WP6: no species record for group %s, scenario %d, species number %d",
                                     {group, scenario, k}));
        }
        const double bw = record->SpeciesBW_g;
        const int q = record->FoodItemsNr;
        if (!(bw > 0.0))
            throw EInvalidOp();  // logarithm of a body weight that is not positive
        // Daily energy need comes from the log-log relation 10^(Log_a + b·log10(bw)).
        const double energy = Power(10.0, record->Log_a + record->b * std::log10(bw));
        double speciesAcute = 0.0, speciesChronic = 0.0;
        for (int j = 1; j <= q; ++j) {
            // A record may list at most three food items.
            if (j == 4)
                throw EModelError("WP6: Birds && Mammals: NrOfFoodItems > 3!");
            const int item = record->FoodItemID[j - 1];
            const int efficiency =
                birds ? BirdEfficiency(context_->BirdAssimilation(record->SpecGroupAE), item)
                      : MammalEfficiency(context_->MammalsAssimilation(record->SpecGroupAE), item);
            // Food intake is the energy need divided by the energy of the dry, assimilated food.
            // For example, 70% moisture and efficiency 80 divide FoodEnergy·0.3·0.8 into the
            // energy.
            const double intake =
                Div(energy, record->FoodEnergy[j - 1] * (1.0 - record->FoodMoistureContent[j - 1] / 100.0) *
                                efficiency / 100.0);
            double ma = 1.0, mc = 1.0;
            MultipleApplicationFactors(n, interval, item, ma, mc);
            // Seed treatment ignores crop interception; every other type scales residues by cif_
            // from the current Execute.
            const double f = applicationType_ == 2 ? 1.0 : cif_;
            const double twa = TimeWeightedAverageFactor(interval);
            // The check comes after the efficiency lookup, so item 11 passes the efficiency maps
            // but still throws here.
            if (item < 1 || item > 10)
                throw ERangeError();
            const double ca = rate * kResidues[item - 1][0] * f * ma;
            const double cc = rate * kResidues[item - 1][1] * f * mc * twa;
            // Each food item contributes an equal 1/q share of the diet.
            speciesAcute += Div(intake, bw) * ca / q;
            speciesChronic += Div(intake, bw) * cc / q;
        }
        // Species are not summed; the most exposed species sets each dose.
        acute = std::max(acute, speciesAcute);
        chronic = std::max(chronic, speciesChronic);
    }
}

void TWP6_Model::Execute(const TModelPair& pair) {
    const ICompoundApplication& application = *pair.Application;
    const ICrop& crop = *pair.Crop;
    const ICompound& compound = *pair.Compound;
    const IGridCell& cell = *pair.GridCell;
    const TModelParameters& parameters = context_->Parameters();

    GetDebugManager().Log("Start WP6_Model.Execute - Terrestrial", TIndicatorGroup::Terrestrial);

    // The float cast rounds the mixing depth to single precision.
    const double mixingDepth = static_cast<float>(parameters.Get(TModelParameter::MIXING_DEPTH_m));
    const double nrv = parameters.Get(TModelParameter::NRV);
    const double hrv = parameters.Get(TModelParameter::HRV);

    applicationType_ = ApplicationType(application.GetMethodOfApplication());
    const bool greenhouse = crop.GetCropSystem() == 1;
    const double rho = cell.GetSoilDensity() * 1000.0;
    // A LogKow above 2 halves both earthworm endpoints, which doubles their ratios.
    const bool halve = compound.GetLogKow__() > 2.0;
    const double lc50Earthworm = compound.GetLC50_earthworm_mgai_kgdw() * (halve ? 0.5 : 1.0);
    const double noecEarthworm = compound.GetNOEC_earthworm_mgai_kgdw() * (halve ? 0.5 : 1.0);

    const int n = application.GetNrOfApplicationEvents();
    const int interval = application.GetApplicationInterval();
    const double rate = application.GetApplicationRate_kgai_ha();
    const double fieldMargin = static_cast<float>(application.GetFieldMarginWidth_m());
    const bool openField = application.GetOpenFieldSpray();
    const TApplicationEventArray& events = application.GetApplicationEvents();
    const int region = cell.GetCropCalendarRegionId();
    // A negative event count is treated as no events, but the event array must cover every counted
    // event.
    const int eventCount = std::max(n, 0);
    if (eventCount > static_cast<int>(events.size()))
        throw ERangeError();

    // assign reuses the capacity left from earlier pairs.
    drift_.assign(static_cast<size_t>(eventCount), 0.0);
    soilFraction_.assign(static_cast<size_t>(eventCount), 0.0);
    added_.assign(static_cast<size_t>(eventCount), 0.0);
    stageFlag_.assign(static_cast<size_t>(eventCount), 0);
    double sumInterception = 0.0, sumSoil = 0.0;
    for (int e = 0; e < eventCount; ++e) {
        const TApplicationEvent& event = events[static_cast<size_t>(e)];
        drift_[e] =
            openField ? Focus_Drift_pct(0, fieldMargin, 1.0, application.GetDriftMitigationFactor()) : 0.0;
        int stage = 0;
        const double fi = GetFractionCropInterceptionOnDayNr(event.DayNr, region, crop, stage);
        const double fv = VolatilisationFromSoil_pct(cell, compound, event.MonthNr, parameters) / 100.0;
        // The fraction of the rate left to reach the soil after crop interception and
        // volatilisation.
        soilFraction_[e] = RemainingAfterBoth(fi, fv);
        sumInterception += fi;
        sumSoil += soilFraction_[e];
        // Example: rate 1, fraction 0.5, depth 0.05 and soil density 1.5 (rho 1500) give 50 / 75 ≈
        // 0.667.
        added_[e] = Div(rate * soilFraction_[e] * 100.0, mixingDepth * rho);
        // The stage reported by the interception lookup selects which crop stage flag later feeds
        // BeeState.
        switch (stage) {
            case 1:
                stageFlag_[e] = crop.GetFallowStage();
                break;
            case 2:
                stageFlag_[e] = crop.GetEmergenceStage();
                break;
            case 3:
                stageFlag_[e] = crop.GetMatureStage();
                break;
            case 4:
                stageFlag_[e] = crop.GetSenescenceStage();
                break;
            default:
                stageFlag_[e] = false;
        }
    }
    cif_ = 0.0;
    nsdf_ = 0.0;
    // Both averages divide by n; when n > 0 this equals eventCount.
    if (n > 0) {
        cif_ = sumInterception / n;
        nsdf_ = sumSoil / n;
    }

    // Soil concentration series from the first to the last event day.
    const long days = static_cast<long>(n - 1) * interval + 1;
    // days = (n−1)·interval + 1. For example, n = 3 and interval = 7 give 15 days, with events on
    // relative days 1, 8 and 15.
    if (days < 1)
        throw ERangeError();  // no event: the series has no day to read
    additions_.assign(static_cast<size_t>(days), 0.0);
    for (int e = 0; e < eventCount; ++e) {
        // RelativeDay is 1-based. Two events on the same day overwrite each other instead of
        // adding.
        const long index = events[static_cast<size_t>(e)].RelativeDay - 1;
        if (index < 0 || index >= days)
            throw ERangeError();
        additions_[static_cast<size_t>(index)] = added_[e];
    }
    // Calendar months are taken from day-of-year numbers counted from the first event's day.
    const int firstDay = events.front().DayNr;
    const int year = application.GetYear();
    double total = 0.0, k = 0.0;
    int lastMonth = -1;
    for (long t = 0; t < days; ++t) {
        const int month = MonthOfDayInYear(firstDay + static_cast<int>(t), year);
        // The decay rate is recomputed only when the month changes, from that month's
        // temperature-adjusted DT50.
        if (t == 0 || month != lastMonth) {
            lastMonth = month;
            const double dt50 = Dt50AtTemperature(CelsiusToKelvin(cell.GetTempMonth(month)),
                                                  compound.GetDEGT50_soil_d(), parameters);
            k = Div(std::log(2.0), dt50);
        }
        // Each day decays the running total and then adds that day's input. With constant k and
        // inputs of 1 on days 0 and 14, the final total is e^−14k + 1.
        total = total * Exp(-k) + additions_[static_cast<size_t>(t)];
    }
    pecSoil_ = total;

    // Dust and unknown methods use scenario 0.
    auto scenarioOf = [&](bool birds) {
        if (applicationType_ == 1)
            return birds ? crop.GetScenBirdsGS() : crop.GetScenMammalsGS();
        if (applicationType_ == 2)
            return birds ? crop.GetScenBirdsST() : crop.GetScenMammalsST();
        return 0;
    };
    // Both Doses calls depend on applicationType_ and cif_ set above.
    Doses("BIRDS", scenarioOf(true), n, interval, rate, doses_[0], doses_[1]);
    Doses("MAMMALS", scenarioOf(false), n, interval, rate, doses_[2], doses_[3]);

    std::array<double, ResultCount> values{};
    values[0] = kMissing;
    // Bird and mammal acute ratios apply to spray and seed treatment, but the chronic ratios apply
    // to spray only.
    const bool birdsAndMammalsAcute = applicationType_ == 1 || applicationType_ == 2;
    const bool birdsAndMammalsChronic = applicationType_ == 1;
    const bool applies[7] = {!greenhouse,
                             !greenhouse,
                             !greenhouse,
                             !greenhouse && birdsAndMammalsAcute,
                             !greenhouse && birdsAndMammalsChronic,
                             !greenhouse && birdsAndMammalsAcute,
                             !greenhouse && birdsAndMammalsChronic};
    for (int i = 0; i < 7; ++i) {
        double value = 0.0;
        int status = context_->IndicatorStatus(pair.Compound, kIndicators[i]);
        // Status 5 marks a non-applicable indicator. Any status of 3 or more leaves the value at
        // 0.
        if (!applies[i])
            status = 5;
        if (status < 3) {
            switch (i) {
                case 0: {
                    const double ld50 = compound.GetLD50_bee_ugai_bee();
                    // The bee hazard is the largest hazard over all events.
                    for (int e = 0; e < eventCount; ++e) {
                        const int state = BeeState(events[static_cast<size_t>(e)].MonthNr, applicationType_,
                                                   compound.GetSystemic_Effect_bool(),
                                                   compound.GetInsect_Growth_Regulator_bool(),
                                                   stageFlag_[e] != 0, application.GetFloweringWeedsInCrop());
                        double hazard = 0.0;
                        switch (state) {
                            case 1:
                                hazard = nrv;
                                break;
                            case 2:
                                // Drift is a percentage. Example: 2.77% drift, rate 1 and LD50 10
                                // give 0.0277/10·1000 = 2.77.
                                hazard = Div(drift_[e] / 100.0 * rate, ld50) * 1000.0;
                                break;
                            case 3:
                                hazard = Div(rate, ld50) * 1000.0;
                                break;
                            default:
                                hazard = hrv;
                        }
                        value = std::max(value, hazard);
                    }
                    break;
                }
                case 1:
                    // The soil concentration on the last event day is compared with the earthworm
                    // endpoint, halved above.
                    value = Div(pecSoil_, lc50Earthworm);
                    break;
                case 2:
                    value = Div(pecSoil_, noecEarthworm);
                    break;
                case 3:
                    value = Div(doses_[0], compound.GetLD50_bird_acute_mgai_kgbw());
                    break;
                case 4:
                    value = Div(doses_[1], compound.GetNOED_bird_chronic_mgai_kgbw());
                    break;
                case 5:
                    value = Div(doses_[2], compound.GetLD50_mammal_acute_mgai_kgbw());
                    break;
                default:
                    value = Div(doses_[3], compound.GetNOED_mammal_chronic_mgai_kgbw());
            }
        }
        values[1 + 2 * i] = value;
        // The integer status is stored in the double array next to its value.
        values[2 + 2 * i] = status;
    }
    values[15] = cif_;
    values[16] = nsdf_;
    PublishResults(values);
}

}  // namespace mivo
