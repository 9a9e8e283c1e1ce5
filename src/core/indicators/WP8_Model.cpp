/*
 * Computes the groundwater indicator for one application on one grid cell. Each event's nominal
 * leaching concentration is reduced by crop interception and volatilisation and summed. The sum
 * times the rate, over the drinking-water criterion, becomes the value. The value is published
 * with its status and a -9999 slot for the group, and theta, value and status stay readable
 * afterwards.
 */
#include "core/indicators/WP8_Model.h"

#include "common/Format.h"
#include "core/engine/DebugManager.h"
#include "core/indicators/GlobalModelFunctions.h"
#include "core/indicators/ModelMath.h"
#include "core/refdata/entities/Compound.h"
#include "core/refdata/entities/CompoundApplication.h"
#include "core/refdata/entities/Crop.h"
#include "core/refdata/entities/GridCell.h"

namespace mivo {

namespace {
const std::array<std::string, TWP8_Model::ResultCount> kNames{
    "WP8-GW", IndicatorName(TIndicator::groundwater), IndicatorStatusName(TIndicator::groundwater)};
constexpr double kMissing = -9999.0;
}  // namespace

TWP8_Model::TWP8_Model(std::shared_ptr<const TModelRunContext> context)
    : TSimpleModel("WP8_Model"), context_(std::move(context)) {
    SetResultNames(kNames);
}

void TWP8_Model::Execute(const TModelPair& pair) {
    const ICompoundApplication& application = *pair.Application;
    const ICrop& crop = *pair.Crop;
    const ICompound& compound = *pair.Compound;
    const IGridCell& cell = *pair.GridCell;
    const TModelParameters& parameters = context_->Parameters();

    // In example mode only an information message is shown; the start log line below is written
    // for every pair.
    if (cell.GetTag().find("WP") != std::string::npos &&
        application.GetApplicationTag().find("WP8") != std::string::npos) {
        ShowModelInformation(Format("Rekenvoorbeeld: Application: %s, Grid cell %s",
                                    {application.GetApplicationTag(), cell.GetTag()}));
    }
    GetDebugManager().Log("Start WP8_Model.Execute", TIndicatorGroup::GroundWater);

    const double tempK = CelsiusToKelvin(cell.GetTempAnn());
    const double precip = cell.GetPrecipAnn();
    // Water content from the soil texture factor; a factor of 0.3 gives 0.9885 × 0.3 + 0.01479 =
    // 0.311.
    theta_ = 0.9885 * cell.GetSoilTextureFactor() + 0.01479;
    const double kom = compound.GetKomAtPh(cell.GetSoilPh());
    const double criterion = parameters.Get(TModelParameter::DRINKING_WATER_CRITERION_ug_L);
    const double dt50 = compound.GetDEGT50_soil_d();
    // Any of the three inputs at -9999 makes every event's concentration 0, so the value comes out
    // 0 but the status is still published.
    const bool haveInputs = dt50 != kMissing && cell.GetOcTopmSoilPct() != kMissing && kom != kMissing;

    double sum = 0.0;
    const int region = cell.GetCropCalendarRegionId();
    for (const TApplicationEvent& event : application.GetApplicationEvents()) {
        int stage = 0;
        const double fi = GetFractionCropInterceptionOnDayNr(event.DayNr, region, crop, stage);
        const double fv = VolatilisationFromSoil_pct(cell, compound, event.MonthNr, parameters) / 100.0;
        // Interception and volatilisation fractions are combined by RemainingAfterBoth.
        const double remaining = RemainingAfterBoth(fv, fi);
        const double conc =
            haveInputs ? NominalLeachingConcentration(event.MonthNr, theta_, kom, dt50,
                                                      cell.GetOcTopsoilPct(), tempK, precip, 1.0, parameters)
                       : 0.0;
        sum += conc * remaining;
    }

    status_ = context_->IndicatorStatus(pair.Compound, TIndicator::groundwater);
    value_ = 0.0;
    // A status of 3 or above leaves the value at 0.
    if (status_ < 3)
        value_ = modelmath::Div(application.GetApplicationRate_kgai_ha() * sum, criterion);

    const std::array<double, ResultCount> values{kMissing, value_, static_cast<double>(status_)};
    PublishResults(values);
}

}  // namespace mivo
