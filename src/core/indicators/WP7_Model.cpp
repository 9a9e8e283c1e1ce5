/*
 * Computes the twelve aquatic toxicity-exposure ratios for one application on one grid cell and
 * crop. Per event, drift lands on the day of application, and runoff plus erosion land a time lag
 * later, in a daily emission series. Standing water carries each day's load into the next by a
 * monthly decay factor, while flowing water sees only the day's emission. Peaks and windowed means
 * of both, scaled by a dilution factor, are divided by LC50 or NOEC endpoints and published with
 * their statuses and load totals. The daily series and window buffer are members that later calls
 * reuse.
 */
#include "core/indicators/WP7_Model.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/ProgramFolders.h"
#include "core/engine/DebugManager.h"
#include "core/framework/AspectIntf.h"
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
using modelmath::RoundHalfEven;

namespace {

// Published in result 0, the "WP7-AQ" slot, which carries no computed number.
constexpr double kMissing = -9999.0;

// Standing before flowing, acute before chronic, then algae, daphnia and fish; the pecs and
// endpoints arrays in Execute follow this order index by index, so the three must change together.
const TIndicator kIndicators[TWP7_Model::IndicatorsOfModel] = {
    TIndicator::algae_acute_standing,     TIndicator::daphnia_acute_standing,
    TIndicator::fish_acute_standing,      TIndicator::algae_chronic_standing,
    TIndicator::daphnia_chronic_standing, TIndicator::fish_chronic_standing,
    TIndicator::algae_acute_flowing,      TIndicator::daphnia_acute_flowing,
    TIndicator::fish_acute_flowing,       TIndicator::algae_chronic_flowing,
    TIndicator::daphnia_chronic_flowing,  TIndicator::fish_chronic_flowing,
};

// Indicator i takes slot 1+2i and its status 2+2i, so the twelve fill slots 1 to 24; for example,
// i = 11 gives 23 and 24, and the four load names follow in 25 to 28.
std::array<std::string, TWP7_Model::ResultCount> MakeNames() {
    std::array<std::string, TWP7_Model::ResultCount> n;
    n[0] = "WP7-AQ";
    for (int i = 0; i < TWP7_Model::IndicatorsOfModel; ++i) {
        n[1 + 2 * i] = IndicatorName(kIndicators[i]);
        n[2 + 2 * i] = IndicatorStatusName(kIndicators[i]);
    }
    n[25] = "Load_drift_aqua_kg";
    n[26] = "Load_runoff_aqua_kg";
    n[27] = "Load_erosion_aqua_kg";
    n[28] = "Load_total_aqua_kg";
    return n;
}
const std::array<std::string, TWP7_Model::ResultCount> kNames = MakeNames();

/// A number in the shortest general form with up to 15 significant digits ("1.5", "2E-5").
std::string GeneralNumber(double value) {
    std::string s = Format("%g", {value});
    // Only an uppercase 'E' is taken as an exponent; text without one is returned as Format made
    // it.
    const size_t e = s.find('E');
    if (e == std::string::npos)
        return s;
    std::string mantissa = s.substr(0, e + 1);
    size_t p = e + 1;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
        if (s[p] == '-')
            mantissa += '-';
        ++p;
    }
    // Drops a '+' and the exponent's leading zeros but stops one short of the end, so "2E-005"
    // gives "2E-5", "1E+010" gives "1E10" and "1E+000" gives "1E0".
    while (p + 1 < s.size() && s[p] == '0')
        ++p;
    return mantissa + s.substr(p);
}

// An object that is not IPersistent gives an empty ID; the result goes into the detail file name.
std::string IdOf(const IInterface& object) {
    const auto* p = dynamic_cast<const IPersistent*>(&object);
    return p ? p->GetID() : std::string();
}

std::string NameOf(const IInterface& object) {
    const auto* d = dynamic_cast<const IDescriptive*>(&object);
    return d ? d->GetName() : std::string();
}

/// Element of a daily series; a day outside the simulated days is a range error.
double& At(std::vector<double>& v, long index) {
    // A negative day, or one at or past the series end, throws rather than writing outside the
    // vector, so an event whose offset falls outside the simulated days stops Execute.
    if (index < 0 || index >= static_cast<long>(v.size()))
        throw ERangeError();
    return v[static_cast<size_t>(index)];
}

/// The sums of K windows of `period` days that start on consecutive days from `first`. Each sum adds
/// its terms in order from its first day, as a loop over one window does, so every sum is the same
/// to the last bit; side by side, the sums do not wait on each other.
template <int K>
std::array<double, K> WindowSums(const double* terms, long first, int period) {
    // The day loop is outside the window loop, so each sum gets its terms in day order; the caller
    // must keep first + K + period - 2 inside the array, which WindowMaximum's lastWhole ensures.
    std::array<double, K> sums{};
    for (long j = 0; j < period; ++j)
        for (int k = 0; k < K; ++k)
            sums[k] += terms[first + k + j];
    return sums;
}

}  // namespace

// The context stays shared for its parameters, indicator statuses and detail folder on every
// Execute.
TWP7_Model::TWP7_Model(std::shared_ptr<const TModelRunContext> context)
    : TSimpleModel("WP7_Model"), context_(std::move(context)) {
    SetResultNames(kNames);
}

double TWP7_Model::WindowMaximum(const std::vector<double>& load, const std::vector<double>* factor,
                                 int period, int lastStart, std::vector<double>& terms) {
    // Starting at zero keeps the result from going below zero, and it is the answer when lastStart
    // is negative.
    double best = 0.0;
    const long n = static_cast<long>(load.size());
    if (lastStart < 0)
        return best;
    if (period < 1) {
        // With no days in a window, nothing is summed; each start only offers Div(0.0, period).
        for (int s = 0; s <= lastStart; ++s)
            best = std::max(best, Div(0.0, period));
        return best;
    }
    // Each day's term is made once, not once per window that holds it; the sums add the same terms
    // in the same order, so the results are the same to the last bit.
    const double* t = load.data();
    if (factor) {
        // The factor is read at the same indices as the load, so it must be at least as long; the
        // buffer only grows its storage across calls.
        terms.resize(load.size());
        for (long j = 0; j < n; ++j)
            terms[j] = load[j] * (*factor)[j];
        t = terms.data();
    }
    // Windows that reach past the series end in a range error, after the windows before them.
    const long lastWhole = std::min<long>(lastStart, n - period);
    auto take = [&](double sum) { best = std::max(best, Div(sum, period)); };
    long s = 0;
    // Blocks of four, then two, then one cover the starts; with lastWhole 15, four blocks of four
    // cover 0 to 15 and the later loops do nothing.
    for (; s + 3 <= lastWhole; s += 4)
        for (double sum : WindowSums<4>(t, s, period))
            take(sum);
    for (; s + 1 <= lastWhole; s += 2)
        for (double sum : WindowSums<2>(t, s, period))
            take(sum);
    for (; s <= lastWhole; ++s)
        take(WindowSums<1>(t, s, period)[0]);
    if (lastStart > lastWhole)
        throw ERangeError();
    return best;
}

void TWP7_Model::Execute(const TModelPair& pair) {
    const ICompoundApplication& application = *pair.Application;
    const ICrop& crop = *pair.Crop;
    const ICompound& compound = *pair.Compound;
    const IGridCell& cell = *pair.GridCell;
    const TModelParameters& parameters = context_->Parameters();

    // Example mode needs "WP" in the cell tag and "WP7" in the application tag; only then are log
    // lines, detail text and the detail file produced.
    const bool example = cell.GetTag().find("WP") != std::string::npos &&
                         application.GetApplicationTag().find("WP7") != std::string::npos;
    std::vector<std::string> detail;
    if (example)
        GetDebugManager().Log("Start WP7_Model.Execute - Aquatic", TIndicatorGroup::Aquatic);

    // Round half to even: 2.5 days gives a lag of 2 and 3.5 gives 4.
    const int lag = RoundHalfEven(parameters.Get(TModelParameter::TIME_LAG_d));
    const double h = parameters.Get(TModelParameter::STANDARD_WATER_DEPTH_m);
    const double w = parameters.Get(TModelParameter::STANDARD_WATER_WIDTH_m);
    const int periods[3] = {RoundHalfEven(parameters.Get(TModelParameter::T_NOEC_ALGAE_d)),
                            RoundHalfEven(parameters.Get(TModelParameter::T_NOEC_DAPHNIA_d)),
                            RoundHalfEven(parameters.Get(TModelParameter::T_NOEC_FISH_d))};
    // The lag is added so that the series also covers the exposure time after the last runoff day.
    const int exposure = RoundHalfEven(parameters.Get(TModelParameter::MAXIMUM_EXPOSURE_TIME_d)) + lag;
    const double runoffPrecip = parameters.Get(TModelParameter::RUNOFF_PRECIPITATION_AMOUNT_mm);
    const double usleP = parameters.Get(TModelParameter::USLE_P);
    const double soilDepth = parameters.Get(TModelParameter::SOIL_DEPTH_USLE_m);

    // Remembered for IsGreenhouse and used below to force every indicator status to 5.
    greenhouse_ = crop.GetCropSystem() == 1;

    const double kom = compound.GetKomAtPh(cell.GetSoilPh());
    // For example, 2 % organic carbon and Kom 10 give kd = 0.02 × 1.724 × 10 = 0.3448, so 74.4 %
    // is dissolved and 25.6 % sorbed.
    const double kd = cell.GetOcTopsoilPct() / 100.0 * 1.724 * kom;
    double fDissolved = 1.0, fSorbed = 1.0;
    // At kd = -1 the denominator 1 + kd would be zero, so both fractions keep 1.
    if (kd != -1.0) {
        fDissolved = 1.0 / (1.0 + kd);
        fSorbed = kd / (1.0 + kd);
    }

    const int n = application.GetNrOfApplicationEvents();
    const int interval = application.GetApplicationInterval();
    const double rate = application.GetApplicationRate_kgai_ha();
    // For example, 3 events 7 days apart, a maximum exposure of 28 days and lag 1 give exposure 29
    // and 14 + 29 + 1 = 44 days.
    const long days = static_cast<long>(n - 1) * interval + exposure + 1;
    if (days < 1)
        throw ERangeError();
    // assign zeroes every day, which the event sums and the standing recursion (day 0 reads its
    // own zero) need.
    emission_.assign(static_cast<size_t>(days), 0.0);
    loadStanding_.assign(static_cast<size_t>(days), 0.0);
    f1_.assign(static_cast<size_t>(days), 0.0);
    f2_.assign(static_cast<size_t>(days), 0.0);
    f3_.assign(static_cast<size_t>(days), 0.0);
    loadDrift_ = loadRunoff_ = loadOther_ = loadErosion_ = 0.0;

    if (example) {
        detail.push_back(Format("Date: %d - %d - %d ",
                                {application.GetYear(), application.GetMonthNr(), application.GetDayNr()}));
        detail.push_back("NrOfEvents: " + std::to_string(n) + " -");
        detail.push_back("ApplicationInterval: " + std::to_string(interval) + " -");
        detail.push_back("Rate " + GeneralNumber(rate) + " kg/ha");
        detail.push_back("Gridcell tag: " + cell.GetTag() +
                         ", Application tag: " + application.GetApplicationTag());
        detail.push_back(" ");
    }

    const int region = cell.GetCropCalendarRegionId();
    const double slope = cell.GetSlopePct();
    const double buffer = application.GetBufferWidth_m();
    const bool openField = application.GetOpenFieldSpray();
    const double curveNumber = CurveNumber(crop.GetCnCropGroup(), cell.GetHydroSoilGroup());
    const double erodibility = UsleSoilErodibility(cell.GetSoilTextureClass(), cell.GetOcTopsoilPct());
    const double slopeFactor = UsleSlopeFactor(slope);
    const TApplicationEventArray& events = application.GetApplicationEvents();
    for (int k = 0; k < n; ++k) {
        // The application must list at least as many events as its event count.
        if (k >= static_cast<int>(events.size()))
            throw ERangeError();
        const TApplicationEvent& event = events[static_cast<size_t>(k)];
        // Event k starts k × interval days into the series; drift lands there and runoff and
        // erosion lag days later.
        const long offset = static_cast<long>(k) * interval;
        const double tempK = CelsiusToKelvin(cell.GetTempMonth(event.MonthNr));
        const double dt50Soil = Dt50AtTemperature(tempK, compound.GetDEGT50_soil_d(), parameters);
        const double ks = Div(std::log(2.0), dt50Soil);

        double drift = 0.0;
        if (openField) {
            const int driftClass = crop.GetFocusDriftClass(event.DayNr, region);
            drift =
                rate * Focus_Drift_pct(driftClass, w, buffer, application.GetDriftMitigationFactor()) / 100.0;
        }
        const double Q = RunoffAmount(event.WeekNr, true, cell.GetPrecipAnn(), curveNumber, runoffPrecip);
        int stage = 0;
        const double fi = GetFractionCropInterceptionOnDayNr(event.DayNr, region, crop, stage);
        // Below 20 % slope the factor is quadratic, e.g. 10 % gives 0.1423 + 0.2153 = 0.3576; from
        // 20 % it is 1.
        const double fs = slope < 20.0 ? 0.001423 * slope * slope + 0.02153 * slope : 1.0;
        // Each metre of buffer keeps 83 %, so a 5 m buffer passes about 0.394.
        const double fb = Power(0.83, buffer);
        // The part of the rate left after lag days of soil degradation and after crop
        // interception.
        const double decay = Exp(-ks * lag) * (1.0 - fi);
        const double runoff =
            runoffPrecip != 0.0 ? Q / runoffPrecip * rate * decay * fDissolved * fs * fb : 0.0;
        const double other = rate * 0.0;
        const double erosion = rate * ErosionTerm(decay * fSorbed, cell.GetSoilDensity(), Q, erodibility,
                                                  slopeFactor, UsleCropFactor(crop, stage), usleP, soilDepth);
        At(emission_, offset) += drift;
        At(emission_, offset + lag) += runoff + other + erosion;
        loadDrift_ += drift;
        loadRunoff_ += runoff;
        loadOther_ += other;
        loadErosion_ += erosion;
        if (example)
            detail.push_back("");
    }
    loadTotal_ = loadDrift_ + loadRunoff_ + loadOther_ + loadErosion_;
    // For example, depth 1 m and width 3 m give 0.1 / (3 - 1) = 0.05.
    dilution_ = Div(0.1 * h, w * h - h * h);
    if (example) {
        detail.push_back("DilutionFactor: " + GeneralNumber(dilution_));
        detail.push_back("");
    }

    // Daily decay factors, recomputed when the month changes.
    const int firstDay = events.empty() ? application.GetDayNr() : events.front().DayNr;
    int lastMonth = -1;
    double f1 = 0, f2 = 0, f3 = 0;
    for (long t = 0; t < days; ++t) {
        const int month = MonthOfDayNr(firstDay + static_cast<int>(t));
        // Factors change only at a month boundary; f1 is the one-day remaining fraction exp(-kw),
        // and f2 and f3 are (1 - e^-x)/x, with x = kw and x = kw + 4.621. For example, a DT50 of
        // 10 days gives kw 0.0693, f1 0.933 and f2 0.966.
        if (t == 0 || month != lastMonth) {
            lastMonth = month;
            const double tw = CelsiusToKelvin(cell.GetWaterTempMonth(month));
            const double kw =
                Div(std::log(2.0), Dt50AtTemperature(tw, compound.GetDEGT50_water_sediment_d(), parameters));
            f1 = Exp(-kw);
            f2 = Div(1.0 - f1, kw);
            f3 = Div(1.0 - Exp(-(4.621 + kw)), 4.621 + kw);
        }
        f1_[t] = f1;
        f2_[t] = f2;
        f3_[t] = f3;
    }

    // Standing water carries the load over from day to day; flowing water does not.
    peakStanding_ = 0.0;
    peakFlowing_ = 0.0;
    for (long t = 0; t < days; ++t) {
        // At t = 0 the index is clamped to 0, whose zero gives just the emission; emissions 1 then
        // 0 with f1 0.9 give loads 1 and 0.9.
        loadStanding_[t] = loadStanding_[std::max(t - 1, 0L)] * f1_[t] + emission_[t];
        peakStanding_ = std::max(peakStanding_, loadStanding_[t] * dilution_);
        peakFlowing_ = std::max(peakFlowing_, emission_[t] * dilution_);
    }
    // Windows start from day 0 to the last runoff day; in the 44-day example this is 15, and a
    // 28-day window from day 15 ends on day 42, inside the series.
    const int lastStart = (n - 1) * interval + lag;
    for (int p = 0; p < 3; ++p) {
        // Standing windows weight each day's load by f2; the result is scaled by the dilution
        // factor like the peaks.
        twaStanding_[p] = dilution_ * WindowMaximum(loadStanding_, &f2_, periods[p], lastStart, windowTerms_);
        // The algae window takes the daily loads as they are; daphnia and fish the mean decay factor.
        twaFlowing_[p] = dilution_ * WindowMaximum(emission_, p == 0 ? nullptr : &f3_, periods[p], lastStart,
                                                   windowTerms_);
    }

    // Acute indicators take the peak, and chronic ones take the time-weighted average of their own
    // organism's period.
    const double pecs[TWP7_Model::IndicatorsOfModel] = {
        peakStanding_, peakStanding_, peakStanding_, twaStanding_[0], twaStanding_[1], twaStanding_[2],
        peakFlowing_,  peakFlowing_,  peakFlowing_,  twaFlowing_[0],  twaFlowing_[1],  twaFlowing_[2]};
    const double endpoints[TWP7_Model::IndicatorsOfModel] = {
        compound.GetLC50_algae_mgai_L(), compound.GetLC50_daphnia_mgai_L(), compound.GetLC50_fish_mgai_L(),
        compound.GetNOEC_algae_mgai_L(), compound.GetNOEC_daphnia_mgai_L(), compound.GetNOEC_fish_mgai_L(),
        compound.GetLC50_algae_mgai_L(), compound.GetLC50_daphnia_mgai_L(), compound.GetLC50_fish_mgai_L(),
        compound.GetNOEC_algae_mgai_L(), compound.GetNOEC_daphnia_mgai_L(), compound.GetNOEC_fish_mgai_L()};

    std::array<double, ResultCount> values{};
    values[0] = kMissing;
    for (int i = 0; i < IndicatorsOfModel; ++i) {
        int status = context_->IndicatorStatus(pair.Compound, kIndicators[i]);
        // Status 5 fails the test below, so every greenhouse ratio is 0.
        if (greenhouse_)
            status = 5;
        double value = 0.0;
        // A ratio is given only for a status below 3 and a nonzero endpoint, and is never
        // negative; for example, a PEC of 0.002 over an LC50 of 0.1 gives 0.02.
        if (status < 3 && endpoints[i] != 0.0)
            value = std::max(pecs[i] / endpoints[i], 0.0);
        values[1 + 2 * i] = value;
        values[2 + 2 * i] = status;
    }
    // Only the drift, runoff, erosion and total loads are published; loadOther_ is available only
    // through LoadOther.
    values[25] = loadDrift_;
    values[26] = loadRunoff_;
    values[27] = loadErosion_;
    values[28] = loadTotal_;
    PublishResults(values);

    // Cleared first so that DetailFileName gives "" after a call outside example mode.
    detailFileName_.clear();
    if (example) {
        detail.push_back("STANDING");
        detail.push_back(
            "DayNrAbs, DayNrRel, EmmissionLoadOnDay, LoadOnDay, "
            "DecayRestFraction_standing,Concentration_mg_L");
        for (long t = 0; t < days; ++t) {
            detail.push_back(Format("%d, %d, %.6f, %.6f, %.6f, %.6f",
                                    {firstDay + static_cast<int>(t), static_cast<int>(t) + 1, emission_[t],
                                     loadStanding_[t], f1_[t], loadStanding_[t] * dilution_}));
        }
        detail.push_back("FLOWING");
        detail.push_back(
            "DayNrAbs, DayNrRel, EmmissionLoadOnDay, LoadOnDay, "
            "MeanDecayRestFraction_flowing,Concentration_mg_L");
        for (long t = 0; t < days; ++t) {
            detail.push_back(Format("%d, %d, %.8f, %.8f, %.8f, %.8f",
                                    {firstDay + static_cast<int>(t), static_cast<int>(t) + 1, emission_[t],
                                     emission_[t], f3_[t], emission_[t] * dilution_}));
        }
        detail.push_back("FPeakLoad_standing_mg_L," + GeneralNumber(peakStanding_));
        detail.push_back("FTWA4_standing_mg_L," + GeneralNumber(twaStanding_[0]));
        detail.push_back("FTWA21_standing_mg_L," + GeneralNumber(twaStanding_[1]));
        detail.push_back("FTWA28_standing_mg_L," + GeneralNumber(twaStanding_[2]));
        detail.push_back("FPeakLoad_flowing_mg_L," + GeneralNumber(peakFlowing_));
        detail.push_back("FTWA4_flowing_mg_L," + GeneralNumber(twaFlowing_[0]));
        detail.push_back("FTWA21_flowing_mg_L," + GeneralNumber(twaFlowing_[1]));
        detail.push_back("FTWA28_flowing_mg_L," + GeneralNumber(twaFlowing_[2]));
        std::string text;
        // Each line ends with CR LF, the last line included.
        for (const std::string& line : detail)
            text += line + "\r\n";
        // With no detail folder configured, the program's logs folder is used.
        const std::string folder = context_->GetDetailFolder().empty()
                                       ? GetProgramFolders().LogsFolder
                                       : IncludeTrailingPathDelimiter(context_->GetDetailFolder());
        // For example, "wp7_<cell ID>_<compound name>_<application day>.txt"; a cell without an ID
        // or a compound without a name leaves its part empty.
        detailFileName_ = folder + "wp7_" + IdOf(cell) + "_" + NameOf(compound) + "_" +
                          std::to_string(application.GetDayNr()) + ".txt";
        WriteFileAtomic(detailFileName_, text);
    }
}

}  // namespace mivo
