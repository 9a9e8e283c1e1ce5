#include "core/refdata/datamanagers/DataManagerCrops.h"

#include <vector>

#include "common/Format.h"
#include "common/IniComponent.h"
#include "common/TextUtils.h"
#include "core/framework/IntfList.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/RefDataConvert.h"
#include "core/refdata/entities/Crop.h"

namespace mivo {

Ref<IPersistentIntfCollection> TDataManagerCrops::Load(const TQueryObject&) {
    auto items = std::make_shared<TIntfList>();
    Reading("crops", [&] {
        const auto& ini = GetIniComponent();
        // The crops in use become a list of SQL literals, so an odd code cannot change the statement.
        std::vector<std::string> inUse;
        auto used = OpenQuery(dbUsage, Format(" SELECT application_crop_id FROM [%s];",
                                              {ini.QueryName("ApplicationCropsInUse")}));
        while (!used->Eof()) {
            inUse.push_back(SqlQuote(used->FieldText("application_crop_id")));
            used->Next();
        }
        used->Close();

        const auto cropsTable = ini.QueryName("Crops");
        const auto calendarTable = ini.QueryName("CropCalendar");
        const auto sql = inUse.empty()
                             ? Format(" SELECT * FROM [%s] WHERE application_crop_id =-9999 ;", {cropsTable})
                             : Format(" SELECT * FROM [%s] WHERE application_crop_id IN (%s);",
                                      {cropsTable, JoinStrings(inUse, ",")});
        auto crops = OpenQuery(dbMivo, sql);
        ForEachRecord(*crops, "crops", [&](TDbQuery& q) {
            const int focusCropId = q.FieldInt("FOCUS_INTERCEPTION_CROP_ID");
            std::vector<Ref<TCropDays>> calendar;
            auto days = OpenQuery(
                dbMivo,
                Format(" SELECT * FROM [%s] WHERE ( %s );",
                       {calendarTable, Format("%s = %d", {"FOCUS_INTERCEPTION_CROP_ID", focusCropId})}));
            while (!days->Eof()) {
                calendar.push_back(std::make_shared<TCropDays>(
                    days->FieldText("CROP_CALENDAR_REGION_ID"), days->FieldText("CROP_CALENDAR_REGION_NAME"),
                    days->FieldInt("EMERGENCE_DAY"), days->FieldInt("MATURATION_DAY"),
                    days->FieldInt("HARVEST_DAY")));
                days->Next();
            }
            days->Close();

            const auto id = q.FieldText("APPLICATION_CROP_ID");
            auto crop = std::make_shared<TCrop>(id, std::move(calendar));
            crop->SetName(Format("%s [%d]", {Trim(q.FieldText("APPLICATION_CROP_NAME")), StrToInt(id)}));
            crop->SetMivoCropId(q.FieldInt("MIVO_CROP_ID"));
            crop->SetUserValue(0);
            crop->SetSpareText("0");
            crop->SetMivoCropName(CleanText(q.FieldText("MIVO_CROP_NAME")));
            crop->SetFocusInterceptionCropName(Trim(q.FieldText("FOCUS_INTERCEPTION_CROP_NAME")));
            crop->SetApplicationCropName(CleanText(q.FieldText("APPLICATION_CROP_NAME")));
            crop->SetCropMapCode(Trim(q.FieldText("CROP_MAP_CODE")));
            crop->LoadLAI(static_cast<float>(q.FieldDouble("LAI")));
            crop->SetTransferFactor_cm2_h(static_cast<float>(q.FieldDouble("TRANSFER_FACTOR_cm2_h")));
            crop->SetInterceptionMin(static_cast<float>(q.FieldDouble("INTERCEPTION_MIN")));
            crop->SetInterceptionMax(static_cast<float>(q.FieldDouble("INTERCEPTION_MAX")));
            crop->LoadFocusDriftCropGroup(q.FieldText("FOCUS_DRIFT_CROP_GROUP"));
            crop->SetBufferWidth_m(0);
            crop->SetCnCropGroup(q.FieldText("CN_CROP_GROUP"));
            crop->SetErosionCropGroup(q.FieldText("EROSION_CROP_GROUP"));
            crop->SetUsleCFallowStage(static_cast<float>(q.FieldDouble("USLE_C_FALLOW_STAGE")));
            crop->SetUsleCEmergenceStage(static_cast<float>(q.FieldDouble("USLE_C_EMERGENCE_STAGE")));
            crop->SetUsleCMatureStage(static_cast<float>(q.FieldDouble("USLE_C_MATURE_STAGE")));
            crop->SetUsleCSenescenceStage(static_cast<float>(q.FieldDouble("USLE_C_SENESCENCE_STAGE")));
            crop->SetCropSystem(SameText(q.FieldText("CROP_SYSTEM"), "GREENHOUSE") ? 1 : 0);
            crop->SetFallowStage(q.FieldBool("FALLOW_STAGE"));
            crop->SetEmergenceStage(q.FieldBool("EMERGENCE_STAGE"));
            crop->SetMatureStage(q.FieldBool("MATURE_STAGE"));
            crop->SetSenescenceStage(q.FieldBool("SENESCENCE_STAGE"));
            crop->SetScenBirdsGS(q.FieldInt("SCEN_BIRDS_GS"));
            crop->SetScenMammalsGS(q.FieldInt("SCEN_MAMMALS_GS"));
            crop->SetScenBirdsST(q.FieldInt("SCEN_BIRDS_ST"));
            crop->SetScenMammalsST(q.FieldInt("SCEN_MAMMALS_ST"));
            items->Add(crop);
        });
        crops->Close();
    });
    return NewCollection(items);
}

}  // namespace mivo
