/*
 * Loads the terrestrial species parameter rows, one TTerrestrialParameter each, keyed by ID and
 * NAME. It then overwrites the program-wide bird and mammal assimilation tables in place from two
 * fixed views. Each view row fills the next entry, in the order the entries are kept. All of it
 * runs inside Reading, and the shared progress state is reset at the end.
 */
#include "core/refdata/datamanagers/DataManagerTerrestrialParameters.h"

#include "common/IniComponent.h"
#include "core/framework/IntfList.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/RowReader.h"
#include "core/refdata/entities/TerrestrialParameter.h"

namespace mivo {

Ref<IPersistentIntfCollection> TDataManagerTerrestrialParameters::Load(const TQueryObject&) {
    auto items = std::make_shared<TIntfList>();
    Reading("terrestrial parameters", [&] {
        const auto table = GetIniComponent().QueryName("Ter_Parameters");
        // Unlike the other managers, the table name is appended without square brackets.
        auto query = OpenQuery(dbMivo, " SELECT * FROM " + table);
        const TRowReader q(query->Fields(), "Ter_Parameters", table);
        ForEachRecord(*query, "terrestrial parameters", [&](TDbQuery&) {
            auto p = std::make_shared<TTerrestrialParameter>(q.Text("ID"), q.Text("NAME"));
            p->SetMethodOfApplication(q.Text("Method_of_Application"));
            p->SetTreatedCropScenario(q.Int("Treated_Crop_Scenario"));
            p->SetNumberOfSpecies(q.Int("Number_of_Species"));
            p->SetSpeciesNr(q.Int("Species_Nr"));
            p->SetSpecGroupDEE(q.Int("Spec_Group_DEE"));
            p->SetSpecGroupAE(q.Int("Spec_Group_AE"));
            p->SetFoodItemsNr(q.Int("Food_Items_Nr"));
            p->SetPercDrySoil(q.Int("Perc_Dry_Soil"));
            p->SetSpeciesBW_g(q.Real("Species_BW_g"));
            p->SetFoodItemID1(q.Int("Food_Item_ID1"));
            p->SetFoodItemID2(q.Int("Food_Item_ID2"));
            p->SetFoodItemID3(q.Int("Food_Item_ID3"));
            p->SetTaxonomicGroupName(q.Text("TaxonomicGroup_Name"));
            p->SetLog_a(q.Real("Log_a"));
            p->Setb(q.Real("b"));
            p->SetFoodItemName1(q.Text("FoodItemName1"));
            p->SetFoodEnergy1(q.Real("FoodEnergy1"));
            p->SetFoodMoistureContent1(q.Real("FoodMoistureContent1"));
            p->SetFoodItemName2(q.Text("FoodItemName2"));
            p->SetFoodEnergy2(q.Real("FoodEnergy2"));
            p->SetFoodMoistureContent2(q.Real("FoodMoistureContent2"));
            p->SetFoodItemName3(q.Text("FoodItemName3"));
            p->SetFoodEnergy3(q.Real("FoodEnergy3"));
            p->SetFoodMoistureContent3(q.Real("FoodMoistureContent3"));
            items->Add(p);
        });
        query->Close();

        // The assimilation tables are program-wide; rows beyond the entries are ignored and entries
        // beyond the rows keep what they held.
        auto birdsQuery = OpenQuery(dbMivo, " SELECT * FROM sel_TER_Birds_ASS");
        const TRowReader birdRow(birdsQuery->Fields(), "TER_Birds_ASS", "sel_TER_Birds_ASS");
        // A plain pointer for the loop; the query object keeps ownership.
        auto* birds = birdsQuery.get();
        // Each entry reads the row under the cursor and then advances, so the first row fills the
        // first entry.
        for (auto& entry : BirdAssimilationEff()) {
            if (birds->Eof())
                break;
            entry.ID = birdRow.Int("ID");
            entry.NAME = birdRow.Text("NAME");
            entry.ANIMALPREY = birdRow.Int("ANIMALPREY");
            entry.FRUITS = birdRow.Int("FRUITS");
            entry.HERBAGE = birdRow.Int("HERBAGE");
            entry.SEEDS = birdRow.Int("SEEDS");
            birds->Next();
        }
        birds->Close();
        auto mammalsQuery = OpenQuery(dbMivo, " SELECT * FROM sel_TER_ANIMALS_ASS");
        const TRowReader mammalRow(mammalsQuery->Fields(), "TER_ANIMALS_ASS", "sel_TER_ANIMALS_ASS");
        auto* mammals = mammalsQuery.get();
        // Same fill as the birds, with the mammal food columns.
        for (auto& entry : MammalsAssimilationEff()) {
            if (mammals->Eof())
                break;
            entry.ID = mammalRow.Int("ID");
            entry.NAME = mammalRow.Text("NAME");
            entry.Vertebrates = mammalRow.Int("Vertebrates");
            entry.Insects = mammalRow.Int("Insects");
            entry.Nuts = mammalRow.Int("Nuts");
            entry.Seeds = mammalRow.Int("Seeds");
            entry.Grasses = mammalRow.Int("Grasses");
            entry.Mixed_vegetation = mammalRow.Int("Mixed_vegetation");
            entry.Crops_Forbs = mammalRow.Int("Crops_Forbs");
            entry.Tree_browse = mammalRow.Int("Tree_browse");
            entry.Hay = mammalRow.Int("Hay");
            mammals->Next();
        }
        mammals->Close();
        // Resets the shared progress state once both tables are filled.
        State().Reset();
    });
    return NewCollection(items);
}

}  // namespace mivo
