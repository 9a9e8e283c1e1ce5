/*
 * Gives the model tests a data source, builders and a debug trace. FakeModelSource answers the
 * model's data look-ups from maps, vectors and arrays that a test fills, and counts its status
 * calls. SetDefaultParameters gives every model parameter a value. The Make functions return a
 * compound, grid cell, crop, application record and application with fixed values whose ids refer
 * to one another. ScopedDebugTrace installs a global debug manager writing into a
 * RecordingDebugWindow for as long as the object lives.
 */
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/TextUtils.h"
#include "core/engine/DebugManager.h"
#include "core/indicators/ModelRunContext.h"
#include "core/refdata/entities/Compound.h"
#include "core/refdata/entities/CompoundApplication.h"
#include "core/refdata/entities/Crop.h"
#include "core/refdata/entities/CropDays.h"
#include "core/refdata/entities/GridCell.h"
#include "core/refdata/entities/POEMrecord.h"
#include "core/refdata/entities/TerrestrialParameter.h"

namespace mivo::test {

/// A look-up failure as the domain manager raises it.
class ELookupFailed : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

/// The domain manager's look-ups over a few in-memory values; every call is counted.
class FakeModelSource : public IModelDataSource {
  public:
    // Searched by name regardless of case with a linear scan, so if two keys differ only in case,
    // the first in map order answers.
    std::map<std::string, double> parameters;
    std::map<std::string, int> statuses;  // by indicator name; absent: 0
    // Searched in order, and the first matching record answers.
    std::vector<Ref<TTerrestrialParameter>> species;
    std::vector<Ref<TPOEMrecord>> poem;
    // Indexed from 0, while BirdAssimilation and MammalsAssimilation take 1-based rows.
    std::array<TBirdAssimilationEff, kBirdAssimilationEntries> birds{};
    std::array<TMammalsAssimilationEff, kMammalsAssimilationEntries> mammals{};
    // Counts GetIndicatorStatus calls so a test can see how often a context asked the source.
    int statusCalls = 0;

    double GetParameterValue(const std::string& name) override {
        for (const auto& [key, value] : parameters) {
            if (SameText(key, name))
                return value;
        }
        // The message is compared word for word by the context tests.
        throw ELookupFailed("Error; cannot find value for Parameter \"" + name +
                            "\" table MIVO.PARAMETERS. Contact MIVO support");
    }
    int GetIndicatorStatus(const Ref<ICompound>&, const std::string& indicator) override {
        ++statusCalls;
        // An exact, case-sensitive match on the indicator name; the compound is ignored, so every
        // compound shares the same statuses.
        auto it = statuses.find(indicator);
        return it == statuses.end() ? 0 : it->second;
    }
    // Gives 0 when no record matches both the group and the scenario.
    int GetNumberOfSpecies(const std::string& group, int scenario) override {
        for (const auto& s : species) {
            if (SameText(s->GetName(), group) && s->GetTreatedCropScenario() == scenario)
                return s->GetNumberOfSpecies();
        }
        return 0;
    }
    // Gives nullptr unless group, scenario and species number k all match.
    Ref<ITerrestrialParameter> GetSpeciesRecord(const std::string& group, int scenario, int k) override {
        for (const auto& s : species) {
            if (SameText(s->GetName(), group) && s->GetTreatedCropScenario() == scenario &&
                s->GetSpeciesNr() == k)
                return s;
        }
        return nullptr;
    }
    Ref<IPOEMrecord> GetPOEMrecord(const std::string& method, const std::string& formulation) override {
        for (const auto& r : poem) {
            if (SameText(r->GetMethodOfApplication(), method) && SameText(r->GetFormulation(), formulation))
                return r;
        }
        return nullptr;
    }
    // Row 1 is element 0, and at throws std::out_of_range for row 0 or a row past the array.
    TBirdAssimilationEff BirdAssimilation(int row) override { return birds.at(row - 1); }
    TMammalsAssimilationEff MammalsAssimilation(int row) override { return mammals.at(row - 1); }
};

/// Every parameter of the models at a harmless value; the molar enthalpies are 0, so degradation
/// and volatility do not depend on temperature and a test can follow the arithmetic by hand.
inline void SetDefaultParameters(FakeModelSource& source) {
    // Each name first gets 1.0 and the lines below override some of them. The override keys must
    // be spelled exactly as ModelParameterName gives them; otherwise a second key is added beside
    // the first.
    for (int i = 0; i < ModelParameterCount; ++i)
        source.parameters[ModelParameterName(static_cast<TModelParameter>(i))] = 1.0;
    source.parameters["MOLAR_ENTH_TRANS"] = 0;
    source.parameters["MOLAR_ENTH_VAPOR"] = 0;
    source.parameters["MOLAR_ENTH_SOLUTION"] = 0;
    source.parameters["SOIL_MOISTURE_CONTENT_5CM_TOPSOIL_pct"] = 20;
    source.parameters["DENSITY_ORGANIC_MATTER_kg_dm3"] = 1.1;
    source.parameters["DENSITY_MINERAL_PARTS_kg_dm3"] = 2.65;
}

/// A compound with a practically non-volatile profile (no loss to air) and simple end points.
inline Ref<TCompound> MakeCompound(const std::string& id = "7") {
    auto c = std::make_shared<TCompound>(id);
    c->SetpH_dependent_sorption_bool(0);
    c->SetKom_L_kg(50);
    c->SetpKa__(4);
    // A vapour pressure of 1e-12 mPa makes the compound practically non-volatile, as in the
    // volatilisation test.
    c->SetPvap_mPa(1e-12);
    c->SetSolubility_mg_L(1000);
    c->SetMolMass_g_mol(200);
    c->SetLogKow__(1);
    c->SetDEGT50_soil_d(20);
    c->SetDEGT50_water_sediment_d(10);
    c->SetAOEL_mgai_kgbw(0.1);
    return c;
}

inline Ref<TGridCell> MakeCell(const std::string& id = "10kmE40N30") {
    auto g = std::make_shared<TGridCell>(id);
    g->SetOcTopsoilPct(1.5);
    g->SetOcTopmSoilPct(1.0);
    g->SetSoilPh(6.5);
    g->SetHydroSoilGroup(2);
    g->SetSoilTextureClass(3);
    g->SetSlopePct(2.0);
    g->SetSoilTextureFactor(0.3821);
    g->SetSoilDensity(1.4);
    g->SetTempAnn(12.0);
    g->SetPrecipAnn(700);
    // All twelve months get the same temperature.
    for (int m = 1; m <= 12; ++m)
        g->SetTempMonth(m, 15.0);
    g->SetCropCalendarRegionId(1);
    return g;
}

/// An open-field arable crop without a calendar in region 1 unless one is given.
inline Ref<TCrop> MakeCrop(std::vector<Ref<TCropDays>> calendar = {}) {
    // The id "12" is the CropID that MakeRecord writes.
    auto c = std::make_shared<TCrop>("12", std::move(calendar));
    c->SetFocusDriftCropGroup("arable");
    c->SetCnCropGroup("arable crops");
    c->SetInterceptionMin(0.1f);
    c->SetInterceptionMax(0.7f);
    c->SetUsleCFallowStage(0.5f);
    c->SetUsleCEmergenceStage(0.3f);
    c->SetUsleCMatureStage(0.1f);
    c->SetUsleCSenescenceStage(0.2f);
    c->SetLAI(2.0f);
    c->SetTransferFactor_cm2_h(5000.0f);
    return c;
}

inline TCompoundApplicationRecord MakeRecord(const std::string& method = "GS", int events = 1,
                                             int interval = 1, int month = 6, int day = 10) {
    // The ids match those of MakeCompound and MakeCrop, so the record refers to the objects they
    // build.
    TCompoundApplicationRecord r;
    r.ApplicationID = "101";
    r.RegionId = "NL3";
    r.CropID = "12";
    r.CompoundID = "7";
    r.MethodOfApplication = method;
    r.Formulation = "EC";
    r.Year = 2003;
    r.DateYear = 2003;
    r.DateMonth = month;
    r.DateDay = day;
    r.ApplicationRate_kgai_ha = 2.0;
    r.AreaTreated_ha = 100;
    r.NrOfApplicationEvents = events;
    r.ApplicationInterval_d = interval;
    r.BufferWidth_m = 1.0;
    r.FieldMarginWidth_m = 2.0;
    r.MitigationFactor = 1.0;
    return r;
}

inline Ref<TCompoundApplication> MakeApplication(const TCompoundApplicationRecord& record,
                                                 const Ref<TCrop>& crop, const Ref<TCompound>& compound) {
    auto a = std::make_shared<TCompoundApplication>(record);
    a->SetCrop(crop);
    a->SetCompound(compound);
    // Runs only after the crop and the compound are set.
    a->DetermineOpenFieldSpray();
    return a;
}

/// Installs a debug manager with every group traced to a recording window, for one test.
class RecordingDebugWindow : public IDebugWindow {
  public:
    // Keeps every traced line for the test to compare.
    void AddLine(std::string_view line) override { lines.emplace_back(line); }
    void ClearLines() override { lines.clear(); }
    void ShowWindow() override {}
    void ControlsChanged(const TDebugControls&) override {}
    void SetTransparency(int) override {}
    std::vector<std::string> lines;
};

class ScopedDebugTrace {
  public:
    // Enables all five groups and installs the manager globally; the manager receives a raw
    // pointer to the member window.
    ScopedDebugTrace() {
        TDebugSettings s;
        s.Groups = {true, true, true, true, true};
        auto m = std::make_unique<TDebugManager>(s);
        m->AttachWindow(&window);
        SetDebugManager(std::move(m));
    }
    // The destructor body runs before the member window is destroyed, so the manager is removed
    // while the window it points to still exists.
    ~ScopedDebugTrace() { SetDebugManager(nullptr); }
    RecordingDebugWindow window;
};

}  // namespace mivo::test
