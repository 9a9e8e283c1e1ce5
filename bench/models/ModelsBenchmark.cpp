/*
 * Times four indicator models (WP6, WP7, WP8, WP10) with Google Benchmark on one fixed model pair
 * built in memory, with no database. BenchSource answers the models' data lookups from a parameter
 * map and a single bird species and POEM record. Pair builds a compound, crop, grid cell and
 * application that refer to each other, prepares a shared TModelRunContext from them and the
 * source, and packs raw pointers into a TModelPair. Shared() builds one Pair on first use, and
 * every benchmark reuses it. Each benchmark builds its models from that context outside the timed
 * loop, so only Execute is measured.
 */
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "common/TextUtils.h"
#include "core/engine/DebugManager.h"
#include "core/indicators/ModelRunContext.h"
#include "core/indicators/WP10_Model.h"
#include "core/indicators/WP6_Model.h"
#include "core/indicators/WP7_Model.h"
#include "core/indicators/WP8_Model.h"
#include "core/refdata/entities/Compound.h"
#include "core/refdata/entities/CompoundApplication.h"
#include "core/refdata/entities/Crop.h"
#include "core/refdata/entities/CropDays.h"
#include "core/refdata/entities/GridCell.h"
#include "core/refdata/entities/POEMrecord.h"

namespace mivo {
namespace {

/// Plausible run-constant data without a database.
class BenchSource : public IModelDataSource {
  public:
    // Every name from ModelParameterName starts at 1.0, so GetParameterValue finds a key for each
    // of them. The assignments that follow overwrite selected names with other values.
    BenchSource() {
        for (int i = 0; i < ModelParameterCount; ++i)
            params[ModelParameterName(static_cast<TModelParameter>(i))] = 1.0;
        params["MOLAR_ENTH_TRANS"] = 65400;
        params["MOLAR_ENTH_VAPOR"] = 95000;
        params["MOLAR_ENTH_SOLUTION"] = 27000;
        params["SOIL_MOISTURE_CONTENT_5CM_TOPSOIL_pct"] = 20;
        params["DENSITY_ORGANIC_MATTER_kg_dm3"] = 1.1;
        params["DENSITY_MINERAL_PARTS_kg_dm3"] = 2.65;
        params["MAXIMUM_EXPOSURE_TIME_d"] = 60;
        params["T_NOEC_ALGAE_d"] = 4;
        params["T_NOEC_DAPHNIA_d"] = 21;
        params["T_NOEC_FISH_d"] = 28;
        params["STANDARD_WATER_DEPTH_m"] = 0.3;
        params["RUNOFF_PRECIPITATION_AMOUNT_mm"] = 20;
        params["MIXING_DEPTH_m"] = 0.05;
        params["DRINKING_WATER_CRITERION_ug_L"] = 0.1;
        params["GANZ_X"] = 3;
        species = std::make_shared<TTerrestrialParameter>("1", "BIRDS");
        species->SetTreatedCropScenario(1);
        species->SetNumberOfSpecies(1);
        species->SetSpeciesNr(1);
        species->SetSpecGroupAE(1);
        species->SetFoodItemsNr(2);
        species->SetFoodItemID1(1);
        species->SetFoodItemID2(2);
        species->SetSpeciesBW_g(100);
        species->SetLog_a(0.5);
        species->Setb(0.7);
        species->SetFoodEnergy1(18);
        species->SetFoodEnergy2(22);
        species->SetFoodMoistureContent1(70);
        species->SetFoodMoistureContent2(60);
        poem = std::make_shared<TPOEMrecord>("GS", "EC", 0.01, 0.5, 0.02, 1.0, 2.0);
    }
    // at() throws std::out_of_range for a name the constructor never set, instead of quietly
    // inserting 0 as operator[] would.
    double GetParameterValue(const std::string& name) override { return params.at(name); }
    int GetIndicatorStatus(const Ref<ICompound>&, const std::string&) override { return 0; }
    // Returns 1 only for group "BIRDS" (compared with SameText) and s equal to 1. This matches the
    // single record that GetSpeciesRecord hands out.
    int GetNumberOfSpecies(const std::string& g, int s) override {
        return SameText(g, "BIRDS") && s == 1 ? 1 : 0;
    }
    // The one species built in the constructor is returned only for "BIRDS", 1, 1; every other
    // lookup gets nullptr.
    Ref<ITerrestrialParameter> GetSpeciesRecord(const std::string& g, int s, int k) override {
        return SameText(g, "BIRDS") && s == 1 && k == 1 ? species : nullptr;
    }
    // "GS" and "EC" are the method and formulation set on the application record in Pair, so the
    // models' lookup for that application finds this record.
    Ref<IPOEMrecord> GetPOEMrecord(const std::string& m, const std::string& f) override {
        return SameText(m, "GS") && SameText(f, "EC") ? poem : nullptr;
    }
    // Fixed assimilation values are returned whatever number is asked for.
    TBirdAssimilationEff BirdAssimilation(int) override { return {1, "b", 70, 60, 75, 80}; }
    TMammalsAssimilationEff MammalsAssimilation(int) override {
        return {1, "m", 80, 80, 80, 80, 80, 80, 80, 80, 80};
    }

    std::map<std::string, double> params;
    Ref<TTerrestrialParameter> species;
    Ref<TPOEMrecord> poem;
};

// One complete set of model inputs. The entities are linked by matching IDs ("7" for the compound,
// "12" for the crop) and by pointers.
struct Pair {
    Pair() {
        // Installs a debug manager with default settings before any entity or the context is
        // built.
        SetDebugManager(std::make_unique<TDebugManager>(TDebugSettings{}));
        compound = std::make_shared<TCompound>("7");
        compound->SetpH_dependent_sorption_bool(0);
        compound->SetKom_L_kg(50);
        compound->SetPvap_mPa(0.5);
        compound->SetSolubility_mg_L(100);
        compound->SetMolMass_g_mol(300);
        compound->SetLogKow__(2.5);
        compound->SetDEGT50_soil_d(20);
        compound->SetDEGT50_water_sediment_d(10);
        // Each listed toxicity endpoint is set to 1.0.
        for (auto p : {cpLC50_algae_mgai_L, cpLC50_daphnia_mgai_L, cpLC50_fish_mgai_L, cpNOEC_algae_mgai_L,
                       cpNOEC_daphnia_mgai_L, cpNOEC_fish_mgai_L, cpAOEL_mgai_kgbw, cpLD50_bee_ugai_bee,
                       cpLC50_earthworm_mgai_kgdw, cpNOEC_earthworm_mgai_kgdw, cpLD50_bird_acute_mgai_kgbw,
                       cpNOED_bird_chronic_mgai_kgbw, cpLD50_mammal_acute_mgai_kgbw,
                       cpNOED_mammal_chronic_mgai_kgbw}) {
            compound->SetValue(p, 1.0);
        }
        // Crop "12" has a single TCropDays entry, and its ID matches r.CropID below.
        crop = std::make_shared<TCrop>(
            "12", std::vector<Ref<TCropDays>>{std::make_shared<TCropDays>("1", "r", 100, 150, 200)});
        crop->SetFocusDriftCropGroup("arable");
        crop->SetCnCropGroup("arable crops");
        crop->SetInterceptionMin(0.1f);
        crop->SetInterceptionMax(0.7f);
        crop->SetLAI(2.0f);
        crop->SetScenBirdsGS(1);
        cell = std::make_shared<TGridCell>("c1");
        cell->SetOcTopsoilPct(1.5);
        cell->SetOcTopmSoilPct(1.0);
        cell->SetSoilPh(6.5);
        cell->SetHydroSoilGroup(2);
        cell->SetSoilTextureClass(3);
        cell->SetSlopePct(2.0);
        cell->SetSoilTextureFactor(0.3821);
        cell->SetSoilDensity(1.4);
        cell->SetTempAnn(10);
        cell->SetPrecipAnn(700);
        for (int m = 1; m <= 12; ++m)
            cell->SetTempMonth(m, 3.0 + m);
        cell->SetCropCalendarRegionId(1);
        TCompoundApplicationRecord r;
        r.ApplicationID = "1";
        r.RegionId = "X1";
        r.CropID = "12";
        // Must match the compound's ID "7" given above.
        r.CompoundID = "7";
        r.MethodOfApplication = "GS";
        r.Formulation = "EC";
        r.Year = r.DateYear = 2003;
        r.DateMonth = 5;
        r.DateDay = 20;
        r.ApplicationRate_kgai_ha = 1.5;
        r.AreaTreated_ha = 100;
        r.NrOfApplicationEvents = 3;
        r.ApplicationInterval_d = 7;
        r.BufferWidth_m = 1;
        r.FieldMarginWidth_m = 2;
        r.MitigationFactor = 1;
        // The application is built from the filled record, then linked to the crop and compound
        // before DetermineOpenFieldSpray runs.
        application = std::make_shared<TCompoundApplication>(r);
        application->SetCrop(crop);
        application->SetCompound(compound);
        application->DetermineOpenFieldSpray();
        // Prepared from the source and one-element lists of the compound, crop and application.
        // The context is held as const, so every model built from it shares it unchanged.
        context = TModelRunContext::Prepare(source, {compound}, {crop}, {application});
        // TModelPair holds raw pointers taken from the Ref members. They stay valid because the
        // Pair from Shared() lives until the program exits.
        pair = {application.get(), crop.get(), compound.get(), cell.get(), 4.0};
    }
    // Declared first, so it is constructed before the constructor body passes it to
    // TModelRunContext::Prepare.
    BenchSource source;
    Ref<TCompound> compound;
    Ref<TCrop> crop;
    Ref<TGridCell> cell;
    Ref<TCompoundApplication> application;
    std::shared_ptr<const TModelRunContext> context;
    TModelPair pair;
};

// A function-local static is built once, on the first call, and every benchmark gets the same
// entities and context.
Pair& Shared() {
    static Pair p;
    return p;
}

template <class Model>
void BM_Model(benchmark::State& state) {
    // The model is built before the loop, so construction cost stays out of the measured time.
    Model model(Shared().context);
    for (auto _ : state) {
        // TWP10_Model's Execute takes an extra messages argument. if constexpr picks that call at
        // compile time, so the other models need no such overload.
        if constexpr (std::is_same_v<Model, TWP10_Model>) {
            const TMessageList* messages = nullptr;
            model.Execute(Shared().pair, messages);
        } else {
            model.Execute(Shared().pair);
        }
        // Marks the result data as used, so the compiler cannot drop the Execute work as dead
        // code.
        benchmark::DoNotOptimize(model.ResultValues().data());
    }
    // One item per iteration, so the report shows model runs per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_TEMPLATE(BM_Model, TWP6_Model);
BENCHMARK_TEMPLATE(BM_Model, TWP7_Model);
BENCHMARK_TEMPLATE(BM_Model, TWP8_Model);
BENCHMARK_TEMPLATE(BM_Model, TWP10_Model);

// All four models run on the same pair in each iteration, which gives the cost of one pair through
// the whole set.
void BM_AllFourModels(benchmark::State& state) {
    TWP6_Model wp6(Shared().context);
    TWP7_Model wp7(Shared().context);
    TWP8_Model wp8(Shared().context);
    TWP10_Model wp10(Shared().context);
    for (auto _ : state) {
        wp6.Execute(Shared().pair);
        wp7.Execute(Shared().pair);
        wp8.Execute(Shared().pair);
        const TMessageList* messages = nullptr;
        wp10.Execute(Shared().pair, messages);
        benchmark::DoNotOptimize(wp10.ResultValues().data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AllFourModels);

}  // namespace
}  // namespace mivo

// Supplies main(), which parses the benchmark flags and runs every registered benchmark.
BENCHMARK_MAIN();
