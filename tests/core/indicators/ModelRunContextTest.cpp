/*
 * Tests that TModelRunContext::Prepare reads indicator statuses, parameters, species records, POEM
 * values and assimilation rows from an IModelDataSource once, and then answers from what it
 * prepared. Look-up failures met during preparation are kept and raised again for the indicator
 * concerned. Compounds that were not listed are passed to the source on every call. Each context
 * answers from its own source. The last test prepares a context from a TDomainManager and checks
 * its error type and its answers when nothing is loaded.
 */
#include "core/indicators/ModelRunContext.h"

#include <gtest/gtest.h>

#include "core/indicators/ModelMath.h"
#include "core/refdata/DomainManager.h"
#include "core/refdata/entities/Parameter.h"
#include "support/TestSupport.h"
#include "ModelFixtures.h"

namespace mivo {
namespace {

using namespace mivo::test;

/// A source whose status look-up fails for one indicator, as the domain manager can.
class FailingStatusSource : public FakeModelSource {
  public:
    // Throws for "groundwater" before reaching the base class, so that failing call is not
    // counted; every other indicator is counted and answered as in FakeModelSource.
    int GetIndicatorStatus(const Ref<ICompound>& c, const std::string& indicator) override {
        if (indicator == "groundwater")
            throw ELookupFailed("status failed for " + indicator);
        return FakeModelSource::GetIndicatorStatus(c, indicator);
    }
};

TEST(ModelRunContextTest, StatusesArePreparedOnceAndFailuresKeptForTheirIndicator) {
    FailingStatusSource source;
    SetDefaultParameters(source);
    source.statuses["bees_acute_hazard"] = 2;
    auto compound = MakeCompound();
    auto context = TModelRunContext::Prepare(source, {compound, compound}, {}, {});
    // Of 29 indicators, the failing one never reaches the counter, giving 28, and the repeated
    // compound adds no calls.
    EXPECT_EQ(source.statusCalls, 28);  // 29 indicators, one failed; the second listing is skipped
    EXPECT_EQ(context->IndicatorStatus(compound, TIndicator::bees_acute_hazard), 2);
    EXPECT_EQ(context->IndicatorStatus(compound, TIndicator::fish_chronic_flowing), 0);
    EXPECT_THROW_MSG(context->IndicatorStatus(compound, TIndicator::groundwater), ELookupFailed,
                     "status failed for groundwater");
    // Asking three statuses, the failed one included, made no new calls.
    EXPECT_EQ(source.statusCalls, 28);

    // A compound the run did not list is asked of the source each time.
    auto other = MakeCompound("8");
    source.statuses["earthworms_acute"] = 1;
    EXPECT_EQ(context->IndicatorStatus(other, TIndicator::earthworms_acute), 1);
    // The unlisted compound costs one source call for each question.
    EXPECT_EQ(source.statusCalls, 29);
}

// Each thread remembers the statuses it looked up last; another context, even one made where an
// earlier one lived, must not be answered from that memory.
TEST(ModelRunContextTest, StatusesComeFromTheirOwnContextWhateverWasLookedUpBefore) {
    FakeModelSource first, second;
    SetDefaultParameters(first);
    SetDefaultParameters(second);
    first.statuses["bees_acute_hazard"] = 1;
    second.statuses["bees_acute_hazard"] = 3;
    auto compound = MakeCompound();
    auto a = TModelRunContext::Prepare(first, {compound}, {}, {});
    auto b = TModelRunContext::Prepare(second, {compound}, {}, {});
    // The two rounds alternate between a and b, so an answer carried over from the other context
    // would show.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(a->IndicatorStatus(compound, TIndicator::bees_acute_hazard), 1);
        EXPECT_EQ(b->IndicatorStatus(compound, TIndicator::bees_acute_hazard), 3);
    }
    a.reset();
    second.statuses["bees_acute_hazard"] = 4;
    // c is made after a is gone and must answer 4 from its own source, while b keeps the 3 it
    // prepared.
    auto c = TModelRunContext::Prepare(second, {compound}, {}, {});
    EXPECT_EQ(c->IndicatorStatus(compound, TIndicator::bees_acute_hazard), 4);
    EXPECT_EQ(b->IndicatorStatus(compound, TIndicator::bees_acute_hazard), 3);
}

TEST(ModelRunContextTest, ParametersSpeciesAndPOEMAreResolvedWithTheSourcesRules) {
    FakeModelSource source;
    SetDefaultParameters(source);
    source.parameters.erase("NRV");
    source.parameters.erase("HRV");
    // The only HRV key is the lower-case "hrv", so finding it checks the case-insensitive match.
    source.parameters["hrv"] = 7;  // names are matched without regard to case
    auto bird = std::make_shared<TTerrestrialParameter>("1", "Birds");
    bird->SetTreatedCropScenario(3);
    bird->SetNumberOfSpecies(1);
    bird->SetSpeciesNr(1);
    bird->SetSpeciesBW_g(25);
    bird->SetFoodItemID2(6);
    source.species.push_back(bird);
    source.poem.push_back(std::make_shared<TPOEMrecord>("LVM", "WP", 1, 2, 3, 4, 5));
    // Element 21 is row 22 for the 1-based BirdAssimilation.
    source.birds[21].SEEDS = 33;

    auto crop = MakeCrop();
    crop->SetScenBirdsST(3);
    auto compound = MakeCompound();
    // Method and formulation are given in lower case, yet the POEM values are found under "LVM"
    // and "WP".
    auto application = MakeApplication(MakeRecord("lvm"), crop, compound);
    application->SetFormulation("wp");
    auto context = TModelRunContext::Prepare(source, {}, {crop}, {application});

    EXPECT_EQ(context->Parameter(TModelParameter::HRV), 7);
    EXPECT_THROW_MSG(
        context->Parameter(TModelParameter::NRV), ELookupFailed,
        "Error; cannot find value for Parameter \"NRV\" table MIVO.PARAMETERS. Contact MIVO support");
    EXPECT_EQ(context->NumberOfSpecies("BIRDS", 3), 1);
    const auto record = context->SpeciesRecord("birds", 3, 1);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->SpeciesBW_g, 25);
    // FoodItemID2 lands at index 1, so FoodItemID is indexed from 0.
    EXPECT_EQ(record->FoodItemID[1], 6);
    EXPECT_FALSE(context->SpeciesRecord("BIRDS", 3, 2).has_value());
    EXPECT_EQ(context->NumberOfSpecies("MAMMALS", 9), 0);  // not prepared: asked of the source

    // Changes to the source after preparation do not reach prepared values.
    source.poem.clear();
    const TPOEMValues poem = context->POEMValues("LVM", "WP");
    EXPECT_TRUE(poem.Found);
    EXPECT_EQ(poem.ApplicDermal, 5);
    const TPOEMValues none = context->POEMValues("GS", "EC");
    EXPECT_FALSE(none.Found);
    // A missing record reports Found as false and -9999 in its values.
    EXPECT_EQ(none.MixLoadInhal, -9999);

    EXPECT_EQ(context->BirdAssimilation(22).SEEDS, 33);
    // Row 23 lies past the prepared rows and row 0 before them, and both throw ERangeError.
    EXPECT_THROW_MSG(context->BirdAssimilation(23), ERangeError, "Range check error");
    EXPECT_THROW(context->MammalsAssimilation(0), ERangeError);
}

}  // namespace
}  // namespace mivo

namespace mivo {
namespace {

// With nothing loaded, the domain-manager source gives status -1 where FakeModelSource gives 0,
// and its look-up errors are of type EDomainManager.
TEST(DomainManagerModelSourceTest, RunPreparedFromTheDomainManagerKeepsItsLookUpErrors) {
    auto dm = std::make_shared<TDomainManager>();
    dm->GetParameters().push_back(std::make_shared<TParameter>("P1", "MIXING_DEPTH_m", 0.05, "m", "WP6", ""));
    auto context = TModelRunContext::PrepareFromDomainManager(dm);
    EXPECT_EQ(context->Parameter(TModelParameter::MIXING_DEPTH_m), 0.05);
    EXPECT_THROW_MSG(
        context->Parameter(TModelParameter::NRV), EDomainManager,
        "Error; cannot find value for Parameter \"NRV\" table MIVO.PARAMETERS. Contact MIVO support");
    // Nothing loaded: no status (-1), no species, no POEM record.
    auto compound = test::MakeCompound();
    EXPECT_EQ(context->IndicatorStatus(compound, TIndicator::groundwater), -1);
    EXPECT_EQ(context->NumberOfSpecies("BIRDS", 1), 0);
    EXPECT_FALSE(context->POEMValues("GS", "EC").Found);
}

}  // namespace
}  // namespace mivo
