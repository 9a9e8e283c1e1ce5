#include "core/refdata/datamanagers/DataManagerTerrestrialParameters.h"

#include "common/IniComponent.h"
#include "core/framework/IntfList.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/entities/TerrestrialParameter.h"

namespace mivo {

Ref<IPersistentIntfCollection> TDataManagerTerrestrialParameters::Load(const TQueryObject&) {
    auto items = std::make_shared<TIntfList>();
    Reading("terrestrial parameters", [&] {
        auto query = OpenQuery(dbMivo, " SELECT * FROM " + GetIniComponent().QueryName("Ter_Parameters"));
        ForEachRecord(*query, "terrestrial parameters", [&](TDbQuery& q) {
            auto p = std::make_shared<TTerrestrialParameter>(q.FieldText("ID"), q.FieldText("NAME"));
            p->SetMethodOfApplication(q.FieldText("Method_of_Application"));
            p->SetTreatedCropScenario(q.FieldInt("Treated_Crop_Scenario"));
            p->SetNumberOfSpecies(q.FieldInt("Number_of_Species"));
            p->SetSpeciesNr(q.FieldInt("Species_Nr"));
            p->SetSpecGroupDEE(q.FieldInt("Spec_Group_DEE"));
            p->SetSpecGroupAE(q.FieldInt("Spec_Group_AE"));
            p->SetFoodItemsNr(q.FieldInt("Food_Items_Nr"));
            p->SetPercDrySoil(q.FieldInt("Perc_Dry_Soil"));
            p->SetSpeciesBW_g(q.FieldDouble("Species_BW_g"));
            p->SetFoodItemID1(q.FieldInt("Food_Item_ID1"));
            p->SetFoodItemID2(q.FieldInt("Food_Item_ID2"));
            p->SetFoodItemID3(q.FieldInt("Food_Item_ID3"));
            p->SetTaxonomicGroupName(q.FieldText("TaxonomicGroup_Name"));
            p->SetLog_a(q.FieldDouble("Log_a"));
            p->Setb(q.FieldDouble("b"));
            p->SetFoodItemName1(q.FieldText("FoodItemName1"));
            p->SetFoodEnergy1(q.FieldDouble("FoodEnergy1"));
            p->SetFoodMoistureContent1(q.FieldDouble("FoodMoistureContent1"));
            p->SetFoodItemName2(q.FieldText("FoodItemName2"));
            p->SetFoodEnergy2(q.FieldDouble("FoodEnergy2"));
            p->SetFoodMoistureContent2(q.FieldDouble("FoodMoistureContent2"));
            p->SetFoodItemName3(q.FieldText("FoodItemName3"));
            p->SetFoodEnergy3(q.FieldDouble("FoodEnergy3"));
            p->SetFoodMoistureContent3(q.FieldDouble("FoodMoistureContent3"));
            items->Add(p);
        });
        query->Close();

        // The assimilation tables are program-wide; rows beyond the entries are ignored and entries
        // beyond the rows keep what they held.
        auto birds = OpenQuery(dbMivo, " SELECT * FROM sel_TER_Birds_ASS");
        for (auto& entry : BirdAssimilationEff()) {
            if (birds->Eof())
                break;
            entry.ID = birds->FieldInt("ID");
            entry.NAME = birds->FieldText("NAME");
            entry.ANIMALPREY = birds->FieldInt("ANIMALPREY");
            entry.FRUITS = birds->FieldInt("FRUITS");
            entry.HERBAGE = birds->FieldInt("HERBAGE");
            entry.SEEDS = birds->FieldInt("SEEDS");
            birds->Next();
        }
        birds->Close();
        auto mammals = OpenQuery(dbMivo, " SELECT * FROM sel_TER_ANIMALS_ASS");
        for (auto& entry : MammalsAssimilationEff()) {
            if (mammals->Eof())
                break;
            entry.ID = mammals->FieldInt("ID");
            entry.NAME = mammals->FieldText("NAME");
            entry.Vertebrates = mammals->FieldInt("Vertebrates");
            entry.Insects = mammals->FieldInt("Insects");
            entry.Nuts = mammals->FieldInt("Nuts");
            entry.Seeds = mammals->FieldInt("Seeds");
            entry.Grasses = mammals->FieldInt("Grasses");
            entry.Mixed_vegetation = mammals->FieldInt("Mixed_vegetation");
            entry.Crops_Forbs = mammals->FieldInt("Crops_Forbs");
            entry.Tree_browse = mammals->FieldInt("Tree_browse");
            entry.Hay = mammals->FieldInt("Hay");
            mammals->Next();
        }
        mammals->Close();
        State().Reset();
    });
    return NewCollection(items);
}

}  // namespace mivo
