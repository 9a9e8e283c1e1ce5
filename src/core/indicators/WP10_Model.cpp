/*
 * Computes occupational, bystander and resident exposure indicators for one model pair. Execute
 * gathers compound, application, crop, grid-cell and run-context parameter inputs into Inputs and
 * picks the absorption factors. Calculate then sets a status and a value for each slot, and
 * BuildResults publishes them. Values and statuses live in members that Execute resets for each
 * pair; the shared TModelRunContext supplies parameters, indicator statuses and POEM figures. Only
 * slots whose final status is below 3 get a computed value; the others publish 0. The published
 * results begin with a -9999 marker, followed by a value and a status for each slot.
 */
#include "core/indicators/WP10_Model.h"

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
using P = TModelParameter;

namespace {

// Published as the first result, under the name WP10-OC; the shown code never writes anything else
// there.
constexpr double kMissing = -9999.0;
// Used as R in the saturation concentration Pvap·MM·1000/(Tk·R).
constexpr double kGasConstant = 8.314;
constexpr double kOneOver360 = 1.0 / 360.0;

// Indexed by Slot: kIndicators[slot] gives the indicator whose status is read for that slot and
// whose names label its results. This order must therefore follow the Slot enumerators.
const TIndicator kIndicators[TWP10_Model::SlotCount] = {
    TIndicator::operators_acute,          TIndicator::operators_chronic,
    TIndicator::reentry_workers_acute,    TIndicator::reentry_workers_chronic,
    TIndicator::greenhouse_workers_acute, TIndicator::greenhouse_workers_chronic,
    TIndicator::bystander_acute,          TIndicator::child_bystander_acute,
    TIndicator::resident_chronic};

// Also indexed by Slot, in the same order as kIndicators.
const char* const kDebugMessages[TWP10_Model::SlotCount] = {
    "Start WP10_Model.Calculate_OperatorAcute",         "Start WP10_Model.Calculate_OperatorChronic",
    "Start WP10_Model.Calculate_ReentryWorkerAcute",    "Start WP10_Model.Calculate_ReentryWorkerChronic",
    "Start WP10_Model.Calculate_GreenhouseWorkerAcute", "Start WP10_Model.Calculate_GreenhouseWorkerChronic",
    "Start WP10_Model.Calculate_BystanderAcute",        "Start WP10_Model.Calculate_ChildBystanderAcute",
    "Start WP10_Model.Calculate_ResidentsChronic"};

// Position 0 is WP10-OC. Slot i takes positions 1+2i (indicator name) and 2+2i (status name), e.g.
// slot 1 fills 3 and 4; BuildResults writes values in the same layout.
std::array<std::string, TWP10_Model::ResultCount> MakeNames() {
    std::array<std::string, TWP10_Model::ResultCount> n;
    n[0] = "WP10-OC";
    for (int i = 0; i < TWP10_Model::SlotCount; ++i) {
        n[1 + 2 * i] = IndicatorName(kIndicators[i]);
        n[2 + 2 * i] = IndicatorStatusName(kIndicators[i]);
    }
    return n;
}
const std::array<std::string, TWP10_Model::ResultCount> kNames = MakeNames();

}  // namespace

/// The inputs of one Execute, read in the documented order.
struct TWP10_Model::Inputs {
    // compound
    double MM = 0, LogKow = 0, Pvap = 0, AOEL = 0;
    // application
    int ApplicationID = 0;
    double Rate = 0;
    int n = 0;
    double A = 0;
    std::string Method, Formulation;
    bool G = false;
    // Drift percentages; both stay 0 unless the application is an open-field spray.
    double D1 = 0, D2 = 0;
    double MF = 0, MCF = 0;
    double LAI = 0, TF = 0;
    // parameters
    double AB_BODY_LOW = 0, AB_BODY_HIGH = 0, AB_HAND_LOW = 0, AB_HAND_HIGH = 0, ABi = 0, PPEi = 0, PPEh = 0,
           PPEo = 0, PPEc = 0, BWw = 0, PPEr = 0, AB_DERMAL_LOW = 0, AB_DERMAL_HIGH = 0, WR = 0, PPEg = 0,
           S = 0, L = 0, H = 0, W = 0, Tg = 0, v = 0, Tk = 0, R = 0, IR = 0;
    // An integer, converted from the parameter in Execute with RoundHalfEven.
    int WD = 0;
    double Yg = 0, EA = 0, CF = 0, u = 0, BWb = 0, Tb = 0, NHM = 0, EAc = 0, EAf = 0, DEc = 0, IRc = 0,
           TFc = 0, SE = 0, TRo = 0, TRt = 0, IGc = 0, BWc = 0, RD = 0, DEr = 0, EF = 0, Yr = 0;
};

// The result names never change, so they are set once here rather than for each pair.
TWP10_Model::TWP10_Model(std::shared_ptr<const TModelRunContext> context)
    : TSimpleModel("WP10_Model"), context_(std::move(context)) {
    SetResultNames(kNames);
}

void TWP10_Model::Execute(const TModelPair& pair, const TMessageList*& messages) {
    const ICompoundApplication& application = *pair.Application;
    const ICrop& crop = *pair.Crop;
    const ICompound& compound = *pair.Compound;
    const IGridCell& cell = *pair.GridCell;
    const TModelParameters& p = context_->Parameters();
    // The messages describe this pair only: a model object serves many pairs in a run.
    ClearMessages();

    GetDebugManager().Log("Start WP10_Model.Calculate", TIndicatorGroup::Workers);

    Inputs in;
    in.MM = compound.GetMolMass_g_mol();
    in.LogKow = compound.GetLogKow__();
    in.Pvap = compound.GetPvap_mPa();
    in.AOEL = compound.GetAOEL_mgai_kgbw();
    in.ApplicationID = application.GetApplicationID();
    in.Rate = application.GetApplicationRate_kgai_ha();
    in.n = application.GetNrOfApplicationEvents();
    in.A = pair.AreaTreatedPerGridcell_ha;
    in.Method = application.GetMethodOfApplication();
    in.Formulation = application.GetFormulation();
    // The crop system comes from the crop linked to the application when there is one, otherwise
    // from the pair's crop. System 1 sets G, which steers every later branch.
    const Ref<ICrop> linkedCrop = application.GetCrop();
    in.G = (linkedCrop ? linkedCrop->GetCropSystem() : crop.GetCropSystem()) == 1;
    if (application.GetOpenFieldSpray()) {
        // D1 depends on the drift class alone; D2 also depends on the number of events n.
        const int driftClass =
            crop.GetFocusDriftClass(application.GetDayNr(), cell.GetCropCalendarRegionId());
        in.D1 = GanzDrift_pct(driftClass, p);
        in.D2 = WP10_XpctlFocusDrift_pct(driftClass, in.n);
    }
    in.MF = MethodFactor(in.Method);
    // The vapour pressure is narrowed to float for MethodClassFactor.
    in.MCF = MethodClassFactor(in.Method, static_cast<float>(in.Pvap));
    in.LAI = crop.GetLAI();
    in.TF = crop.GetTransferFactor_cm2_h();

    // Each Get rethrows a look-up error stored when the context was prepared. A missing parameter
    // therefore leaves Execute here, before values and statuses are reset for this pair.
    in.AB_BODY_LOW = p.Get(P::AB_BODY_LOW);
    in.AB_BODY_HIGH = p.Get(P::AB_BODY_HIGH);
    in.AB_HAND_LOW = p.Get(P::AB_HAND_LOW);
    in.AB_HAND_HIGH = p.Get(P::AB_HAND_HIGH);
    in.ABi = p.Get(P::AB_INHAL);
    in.PPEi = p.Get(P::PPE_INHAL);
    in.PPEh = p.Get(P::PPE_HAND);
    in.PPEo = p.Get(P::PPE_OPERATOR);
    in.PPEc = p.Get(P::PPE_CLOTHS);
    in.BWw = p.Get(P::BW_WORKER_kg);
    in.PPEr = p.Get(P::PPE_REENTRY_WORKER);
    in.AB_DERMAL_LOW = p.Get(P::AB_DERMAL_LOW);
    in.AB_DERMAL_HIGH = p.Get(P::AB_DERMAL_HIGH);
    in.WR = p.Get(P::WORK_RATE_hr_d);
    in.PPEg = p.Get(P::PPE_GHWORKER);
    in.S = p.Get(P::GREENHOUSE_INNER_SURFACE_AREA_m2);
    in.L = p.Get(P::GREENHOUSE_LENGTH_m);
    in.H = p.Get(P::GREENHOUSE_HEIGHT_m);
    in.W = p.Get(P::GREENHOUSE_WIDTH_m);
    in.Tg = p.Get(P::EXPOSURE_TIME_GHWORKER_s);
    in.v = p.Get(P::GREENHOUSE_VENTILATION_RATE__s);
    in.Tk = p.Get(P::GREENHOUSE_TEMP_K);
    in.R = kGasConstant;
    in.IR = p.Get(P::INHALATION_RATE_m3_h);
    // The yearly working days are used as a whole number.
    in.WD = modelmath::RoundHalfEven(p.Get(P::WORKING_DAYS_d_yr));
    in.Yg = p.Get(P::YEARLY_EXPOSURE_DURATION_GHWORKER);
    in.EA = p.Get(P::EXPOSED_AREA_m2);
    in.CF = p.Get(P::GREENHOUSE_CONSTRUCTION_FACTOR);
    in.u = p.Get(P::GREENHOUSE_WIND_VELOCITY_ABOVE_m_s);
    in.BWb = p.Get(P::BW_BYSTANDER_kg);
    in.Tb = p.Get(P::EXPOSURE_TIME_bystander_s);
    in.NHM = p.Get(P::NR_HAND_MOUTH_EVENTS__h);
    in.EAc = p.Get(P::EXPOSED_AREA_CHILD_BODY_m2);
    in.EAf = p.Get(P::EXPOSED_AREA_CHILD_FINGERS_cm2);
    in.DEc = p.Get(P::DAILY_EXPOSURE_DURATION_CHILD_h);
    in.IRc = p.Get(P::INHALATION_RATE_CHILD_m3_h);
    in.TFc = p.Get(P::TRANSFER_FACTOR_CHILD_cm2_h);
    in.SE = p.Get(P::SALIVA_EXTRACTION_FACTOR);
    in.TRo = p.Get(P::TRANSFERABLE_RESIDUE_OBJECT);
    in.TRt = p.Get(P::TRANSFERABLE_RESIDUE_TURF);
    in.IGc = p.Get(P::INGESTION_RATE_CHILD_cm2_d);
    in.BWc = p.Get(P::BW_CHILD_kg);
    in.RD = p.Get(P::RESIDENCE_DAYS_d);
    in.DEr = p.Get(P::DAILY_EXPOSURE_DURATION_RESIDENT_m);
    in.EF = p.Get(P::EXPOSURE_FREQUENCY_FRACTION);
    in.Yr = p.Get(P::YEARLY_EXPOSURE_DURATION_RESIDENT);
    // A POEM look-up without a record leaves the figures at -9999 and the found flag off.
    poem_ = context_->POEMValues(in.Method, in.Formulation);

    workingDays_ = in.WD;
    d1_ = in.D1;
    d2_ = in.D2;
    // Low absorption applies only when MM is above 500 and LogKow lies outside -1..4. MM 600 with
    // LogKow 5 takes the LOW values; MM 600 with LogKow 2, or MM 400 with any LogKow, takes the
    // HIGH values.
    const bool poorlyAbsorbed = in.MM > 500 && (in.LogKow < -1 || in.LogKow > 4);
    abBody_ = poorlyAbsorbed ? in.AB_BODY_LOW : in.AB_BODY_HIGH;
    abHand_ = poorlyAbsorbed ? in.AB_HAND_LOW : in.AB_HAND_HIGH;
    abDermal_ = poorlyAbsorbed ? in.AB_DERMAL_LOW : in.AB_DERMAL_HIGH;

    // Reset so a slot never carries a value or status from the previous pair. A slot Calculate
    // never reaches publishes value 0 with status 0.
    values_.fill(0.0);
    statuses_.fill(0);
    try {
        Calculate(in, pair);
    } catch (...) {
        BuildResults();
        messages = &GetMessages();
        throw;
    }
    BuildResults();
    messages = &GetMessages();
}

void TWP10_Model::Calculate(const Inputs& in, const TModelPair& pair) {
    const double ABb = abBody_, ABh = abHand_, ABd = abDermal_;
    const double n = in.n;
    const double WD = in.WD;
    // Seed-treatment and SS methods exclude the operator and resident slots.
    const bool sprayOrSeed = in.Method == "SS" || in.Method == "ST";
    // Only LVM and SPRGRH count as greenhouse methods; any other method fails greenhouseCheck.
    const bool greenhouseMethod = IsInList(in.Method, "|LVM|SPRGRH|", "|");

    // When the context had no POEM record, marks the slot 4 and adds a message naming the
    // application, method and formulation. The -9999 figures then never enter that slot's value.
    auto poemCheck = [&](int& status) {
        if (!poem_.Found) {
            status = 4;
            AddMessage(Format("Error in Occupational Indicators (WP10): %s",
                              {Format("ApplicationID %d: missing POEM data for MethodOfApplication %s and "
                                      "Formulation %s.",
                                      {in.ApplicationID, in.Method, in.Formulation})}));
        }
    };
    // Marks the slot 4, with no message, when the method is not a greenhouse method.
    auto greenhouseCheck = [&](int& status) {
        if (!greenhouseMethod)
            status = 4;
    };
    // Concentration in greenhouse air for an exposure time T (s).
    auto greenhouseAir = [&](double T, double& k) {
        // k is passed back through the reference so outdoorAir can reuse it.
        k = Div(in.S, in.L * in.H * in.W) * 55000.0;
        const double c0 = Div(1.0, in.H) * (in.Rate * 100000.0);
        // cAvg = (1 − e^(−(k+v)T))·MCF·c0 / (k·v·T); as T grows, the exponential term vanishes and
        // cAvg falls roughly like 1/T.
        const double cAvg = Div((1.0 - Exp(-(k + in.v) * T)) * in.MCF * c0, k * in.v * T);
        const double cSat = Div(in.Pvap * in.MM * 1000.0, in.Tk * in.R);
        // The result never exceeds the saturation concentration cSat.
        return std::min(cAvg, cSat);
    };
    // Concentration outside a greenhouse for the bystander exposure time.
    auto outdoorAir = [&]() {
        double k = 0.0;
        const double c = greenhouseAir(in.Tb, k);
        const double volume = in.W * in.L * in.H;
        const double section = in.W * in.H;
        // The greenhouse air of the bystander time Tb is weighted by v/(v+k) and spread over the
        // section W·H, with wind u and construction factor CF.
        return Div(in.v, in.v + k) * Div(c * volume, in.Tb * in.CF * section * in.u);
    };
    // Sum of the five POEM routes, each multiplied by its protection and absorption factors. It is
    // computed for every pair but used only by the two operator slots, which poemCheck skips when
    // the figures are -9999.
    const double operatorExposure = poem_.MixLoadInhal * in.PPEi * in.ABi +
                                    poem_.MixLoadHand * in.PPEh * ABh + poem_.ApplicInhal * in.PPEi * in.ABi +
                                    poem_.ApplicHand * in.PPEh * ABh +
                                    poem_.ApplicDermal * in.PPEc * in.PPEo * ABb;

    // The indicators are worked out in this order; the result array has its own.
    const Slot order[SlotCount] = {OperatorsAcute,    OperatorsChronic,    GreenhouseAcute,
                                   GreenhouseChronic, ReentryAcute,        ReentryChronic,
                                   BystanderAcute,    ChildBystanderAcute, ResidentChronic};
    // For each slot: read the compound's status and decide whether the slot applies. The checks
    // may raise the status to 4, and 5 is forced when the slot does not apply. Only a status still
    // below 3 leads to a calculation.
    for (Slot slot : order) {
        // Outside the try: a stored status error propagates even for the slots whose calculation
        // errors are caught.
        int status = context_->IndicatorStatus(pair.Compound, kIndicators[slot]);
        bool applies = true;
        switch (slot) {
            case OperatorsAcute:
                // Open-field operators with one event only. For example, n=1, G false and method
                // SS give status 5.
                applies = in.n == 1 && !in.G && !sprayOrSeed;
                if (applies)
                    poemCheck(status);
                break;
            case OperatorsChronic:
                applies = in.n >= 2 && !in.G && !sprayOrSeed;
                if (applies)
                    poemCheck(status);
                break;
            case GreenhouseAcute:
                applies = in.G && in.n == 1;
                if (applies)
                    greenhouseCheck(status);
                break;
            case GreenhouseChronic:
                // No greenhouseCheck here, unlike the acute slot, so any method may reach the
                // chronic calculation.
                applies = in.G && in.n > 1;
                break;
            case ReentryAcute:
                // Reentry applies whatever the crop system or method; only n chooses acute or
                // chronic.
                applies = in.n == 1;
                break;
            case ReentryChronic:
                applies = in.n > 1;
                break;
            // The bystander slots always apply. The greenhouse case uses the air model, while the
            // open-field case uses the POEM ApplicInhal figure, hence the different checks.
            case BystanderAcute:
            case ChildBystanderAcute:
                if (in.G) {
                    greenhouseCheck(status);
                } else {
                    poemCheck(status);
                }
                break;
            case ResidentChronic:
                applies = !in.G && !sprayOrSeed;
                if (applies)
                    poemCheck(status);
                break;
            default:
                break;
        }
        // 5 replaces whatever status the context or the checks gave.
        if (!applies)
            status = 5;
        statuses_[slot] = status;
        values_[slot] = 0.0;
        // Statuses 3 and above leave the value at 0.
        if (status >= 3)
            continue;

        GetDebugManager().Log(kDebugMessages[slot], TIndicatorGroup::Workers);
        // Only these three slots turn a calculation exception into status 4 with value 0. An
        // exception in any other slot leaves Calculate and skips all later slots.
        const bool caught = slot == GreenhouseAcute || slot == BystanderAcute || slot == ChildBystanderAcute;
        try {
            double value = 0.0;
            switch (slot) {
                case OperatorsAcute:
                    value = Div(Div(operatorExposure * (in.Rate * in.A), in.BWw), in.AOEL);
                    break;
                case OperatorsChronic:
                    // As for the acute case, scaled by n/365: n = 3 multiplies the dose by about
                    // 0.0082.
                    value = Div(Div(operatorExposure * (n / 365.0) * (in.Rate * in.A), in.BWw), in.AOEL);
                    break;
                case ReentryAcute: {
                    const double dermal = Div(in.Rate, in.LAI) * 0.01 * in.TF * in.WR * in.PPEr;
                    const double inhaled = in.Rate * in.MF * in.WR;
                    value = Div(Div(dermal * ABd + inhaled * in.ABi, in.BWw), in.AOEL);
                    break;
                }
                case ReentryChronic: {
                    const double dermal =
                        n * 0.01 * Div(in.Rate, in.LAI) * in.TF * in.WR * in.PPEr * (WD / 365.0);
                    // Vapour pressures up to 0.00135 give no inhaled dose.
                    const double inhaled = in.Pvap <= 0.00135 ? 0.0 : n * in.Rate * in.MF * in.WR;
                    value = Div(Div(dermal * ABd + inhaled * in.ABi, in.BWw), in.AOEL);
                    break;
                }
                case GreenhouseAcute: {
                    const double dermal = Div(in.Rate, in.LAI) * 0.01 * in.TF * in.WR * in.PPEg;
                    double k = 0.0;
                    const double c = greenhouseAir(in.Tg, k);
                    // Dermal dose as for reentry but with PPEg. The inhaled dose comes from the
                    // greenhouse air over Tg instead of the method factor.
                    const double inhaled = c * in.IR * in.WR / 1000.0;
                    value = Div(Div(dermal * ABd + inhaled * in.ABi, in.BWw), in.AOEL);
                    break;
                }
                case GreenhouseChronic: {
                    const double dermal =
                        n * 0.01 * Div(in.Rate, in.LAI) * in.TF * in.WR * in.PPEg * (WD / 365.0);
                    // Unlike the acute slot, the inhaled dose uses the method factor and Yg, not
                    // the greenhouse air model.
                    const double inhaled = n * in.Rate * in.MF * in.WR * (WD / 365.0) * in.Yg;
                    value = Div(Div(dermal * ABd + inhaled * in.ABi, in.BWw), in.AOEL);
                    break;
                }
                case BystanderAcute: {
                    const double cOut = outdoorAir();  // worked out for every application
                    if (in.G) {
                        // Greenhouse bystanders get no dermal dose (the 0.0 term); the inhaled
                        // dose uses the outdoor concentration over Tb.
                        const double inhaled = cOut * in.IR * in.Tb / 86400000.0 * 24.0;
                        value = Div(Div(0.0 * ABd + inhaled * in.ABi, in.BWb), in.AOEL);
                    } else {
                        // Open-field adult: the dermal dose comes from drift D1 over EA, and the
                        // inhaled dose from ApplicInhal over the treated area A.
                        const double dermal = in.Rate * in.D1 * in.EA;
                        const double inhaled = kOneOver360 * poem_.ApplicInhal * in.PPEi * in.Rate * in.A;
                        value = Div(Div(dermal * ABd + inhaled * in.ABi, in.BWb), in.AOEL);
                    }
                    break;
                }
                case ChildBystanderAcute: {
                    const double cOut = outdoorAir();
                    if (in.G) {
                        const double inhaled = cOut * in.IRc * in.Tb / 86400000.0 * 24.0;
                        value = Div(Div(0.0 * ABd + inhaled * in.ABi, in.BWc), in.AOEL);
                    } else {
                        // b is the drift deposit shared by the hand, hand-to-mouth and
                        // object-to-mouth routes.
                        const double b = 0.0001 * in.Rate * in.D1;
                        const double body = in.Rate * in.D1 * in.EAc;
                        const double hands = b * in.TRt * in.TFc * in.DEc;
                        const double handToMouth = b * in.TRt * in.SE * in.EAf * in.NHM * in.DEc;
                        const double objectToMouth = b * in.TRo * in.IGc;
                        const double inhaled = kOneOver360 * poem_.ApplicInhal * in.Rate * in.A;
                        value = Div(Div((body + hands + handToMouth + objectToMouth) * ABd + inhaled * in.ABi,
                                        in.BWc),
                                    in.AOEL);
                    }
                    break;
                }
                case ResidentChronic: {
                    // Residents use D2 rather than D1, scaled by the n events and by RD/365.
                    const double dermal = n * in.Rate * in.D2 * in.EA * (in.RD / 365.0);
                    const double inhaled =
                        (n / 360.0) * poem_.ApplicInhal * in.Rate * in.A * in.DEr * in.EF * in.Yr;
                    value = Div(Div(dermal * ABd + inhaled * in.ABi, in.BWb), in.AOEL);
                    break;
                }
                default:
                    break;
            }
            // Stored only when the calculation completed without an exception.
            values_[slot] = value;
        } catch (...) {
            if (!caught)
                throw;
            statuses_[slot] = 4;
            values_[slot] = 0.0;
        }
    }
}

void TWP10_Model::BuildResults() {
    std::array<double, ResultCount> values{};
    // The first result is always the -9999 marker.
    values[0] = kMissing;
    // Slot i goes to 1+2i (value) and 2+2i (status as a number), matching the names from
    // MakeNames; e.g. slot 8 fills 17 and 18.
    for (int i = 0; i < SlotCount; ++i) {
        values[1 + 2 * i] = values_[i];
        values[2 + 2 * i] = statuses_[i];
    }
    PublishResults(values);
}

}  // namespace mivo
