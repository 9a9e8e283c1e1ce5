/*
 * Loads the crops that applications use. It first reads the crop ids from the in-use table of the
 * usage database and quotes each one as an SQL literal. It then selects the matching crop rows
 * from the MIVO database. For each crop row it opens a separate calendar query, keyed by that
 * row's focus interception crop id, and turns each calendar row into a TCropDays. It then fills a
 * TCrop from the crop row's columns and attaches fallback notes. Everything runs inside Reading,
 * and every crop goes into one list that is returned as a collection.
 */
#include "core/refdata/datamanagers/DataManagerCrops.h"

#include <vector>

#include "common/Format.h"
#include "common/IniComponent.h"
#include "common/TextUtils.h"
#include "core/framework/IntfList.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/RowReader.h"
#include "core/refdata/entities/Crop.h"

namespace mivo {

namespace {

/// A value outside its column's vocabulary that the run replaces by a prescribed default (a drift
/// group, a runoff row, a crop system): the run keeps the default and names the value in its issues.
void AddFallbackNotes(const TRowReader& row, TCrop& crop) {
    // Only rules that fall back to a default and have a vocabulary are judged; every other column
    // rule of the row is skipped.
    for (const TColumnRule& rule : row.Rules().Columns) {
        if (rule.Effect != TRunEffect::FallsBack || rule.Vocabulary.empty())
            continue;
        const auto judgement = row.Judge(rule.Column);
        // A non-empty problem text becomes a note that joins the problem with the rule's fallback,
        // for example "<problem>; the run uses <fallback>."; an empty problem adds nothing.
        if (const auto problem = VocabularyProblem(rule, judgement); !problem.empty())
            crop.AddFallbackNote(row.Message(
                rule.Column, Format("%s; the run uses %s.", {problem, std::string(rule.Fallback)})));
    }
}

}  // namespace

Ref<IPersistentIntfCollection> TDataManagerCrops::Load(const TQueryObject&) {
    auto items = std::make_shared<TIntfList>();
    Reading("crops", [&] {
        const auto& ini = GetIniComponent();
        // The crops in use become a list of SQL literals, so an odd code cannot change the statement.
        std::vector<std::string> inUse;
        const auto inUseTable = ini.QueryName("ApplicationCropsInUse");
        auto used = OpenQuery(dbUsage, Format(" SELECT application_crop_id FROM [%s];", {inUseTable}));
        // A crop id that is no whole number belongs to applications that are rejected for it; it
        // names no crop, so it is left out of the list.
        const TRowReader usedRow(used->Fields(), "ApplicationCropsInUse", inUseTable);
        // The column is resolved once before the loop, and each record is then judged through the
        // same field.
        const auto usedId = usedRow.Field("application_crop_id");
        while (!used->Eof()) {
            // Ids that judge not Ok or judge null are dropped, so the quoted list can be empty.
            if (const auto id = usedRow.Judge(usedId); id.Ok && !id.IsNull)
                inUse.push_back(SqlQuote(IdentifierText(id)));
            used->Next();
        }
        used->Close();

        const auto cropsTable = ini.QueryName("Crops");
        const auto calendarTable = ini.QueryName("CropCalendar");
        // An empty list has nothing to join, so the statement compares the id with the fixed value
        // -9999 instead of using an IN list.
        const auto sql = inUse.empty()
                             ? Format(" SELECT * FROM [%s] WHERE application_crop_id =-9999 ;", {cropsTable})
                             : Format(" SELECT * FROM [%s] WHERE application_crop_id IN (%s);",
                                      {cropsTable, JoinStrings(inUse, ",")});
        auto crops = OpenQuery(dbMivo, sql);
        const TRowReader q(crops->Fields(), "Crops", cropsTable);
        // q was built on the crops query's fields, so each call inside the callback reads the
        // record the cursor is on.
        ForEachRecord(*crops, "crops", [&](TDbQuery&) {
            const int focusCropId = q.Int("FOCUS_INTERCEPTION_CROP_ID");
            std::vector<Ref<TCropDays>> calendar;
            // Each crop row runs its own calendar query; a focus crop id of 12 gives the condition
            // "FOCUS_INTERCEPTION_CROP_ID = 12", formatted with %d as a bare integer.
            auto days = OpenQuery(
                dbMivo,
                Format(" SELECT * FROM [%s] WHERE ( %s );",
                       {calendarTable, Format("%s = %d", {"FOCUS_INTERCEPTION_CROP_ID", focusCropId})}));
            const TRowReader d(days->Fields(), "CropCalendar", calendarTable);
            while (!days->Eof()) {
                calendar.push_back(std::make_shared<TCropDays>(
                    d.Text("CROP_CALENDAR_REGION_ID"), d.Text("CROP_CALENDAR_REGION_NAME"),
                    d.Int("EMERGENCE_DAY"), d.Int("MATURATION_DAY"), d.Int("HARVEST_DAY")));
                days->Next();
            }
            days->Close();

            // The id is kept as the column's raw text for the crop's key, while the numeric Whole
            // part goes into the display name: " Maize " with id 5 becomes "Maize [5]".
            const auto idValue = q.Read("APPLICATION_CROP_ID");
            const auto id = q.Row().GetText(q.Field("APPLICATION_CROP_ID").Index);
            auto crop = std::make_shared<TCrop>(id, std::move(calendar));
            crop->SetName(
                Format("%s [%d]", {Trim(q.Text("APPLICATION_CROP_NAME")), static_cast<int>(idValue.Whole)}));
            crop->SetMivoCropId(q.Int("MIVO_CROP_ID"));
            // User value, spare text and, further down, buffer width are set to fixed values and
            // are not read from the row.
            crop->SetUserValue(0);
            crop->SetSpareText("0");
            crop->SetMivoCropName(CleanText(q.Text("MIVO_CROP_NAME")));
            crop->SetFocusInterceptionCropName(Trim(q.Text("FOCUS_INTERCEPTION_CROP_NAME")));
            crop->SetApplicationCropName(CleanText(q.Text("APPLICATION_CROP_NAME")));
            crop->SetCropMapCode(Trim(q.Text("CROP_MAP_CODE")));
            crop->LoadLAI(static_cast<float>(q.Real("LAI")));
            crop->SetTransferFactor_cm2_h(static_cast<float>(q.Real("TRANSFER_FACTOR_cm2_h")));
            crop->SetInterceptionMin(static_cast<float>(q.Real("INTERCEPTION_MIN")));
            crop->SetInterceptionMax(static_cast<float>(q.Real("INTERCEPTION_MAX")));
            crop->LoadFocusDriftCropGroup(q.Text("FOCUS_DRIFT_CROP_GROUP"));
            crop->SetBufferWidth_m(0);
            crop->SetCnCropGroup(q.Text("CN_CROP_GROUP"));
            crop->SetErosionCropGroup(q.Text("EROSION_CROP_GROUP"));
            crop->SetUsleCFallowStage(static_cast<float>(q.Real("USLE_C_FALLOW_STAGE")));
            crop->SetUsleCEmergenceStage(static_cast<float>(q.Real("USLE_C_EMERGENCE_STAGE")));
            crop->SetUsleCMatureStage(static_cast<float>(q.Real("USLE_C_MATURE_STAGE")));
            crop->SetUsleCSenescenceStage(static_cast<float>(q.Real("USLE_C_SENESCENCE_STAGE")));
            // Only a CROP_SYSTEM that SameText matches to "GREENHOUSE" gives 1; any other text,
            // empty included, gives 0.
            crop->SetCropSystem(SameText(q.Text("CROP_SYSTEM"), "GREENHOUSE") ? 1 : 0);
            crop->SetFallowStage(q.Bool("FALLOW_STAGE"));
            crop->SetEmergenceStage(q.Bool("EMERGENCE_STAGE"));
            crop->SetMatureStage(q.Bool("MATURE_STAGE"));
            crop->SetSenescenceStage(q.Bool("SENESCENCE_STAGE"));
            crop->SetScenBirdsGS(q.Int("SCEN_BIRDS_GS"));
            crop->SetScenMammalsGS(q.Int("SCEN_MAMMALS_GS"));
            crop->SetScenBirdsST(q.Int("SCEN_BIRDS_ST"));
            crop->SetScenMammalsST(q.Int("SCEN_MAMMALS_ST"));
            // Runs after every setter and judges the same current row through q, so the notes
            // belong to this crop.
            AddFallbackNotes(q, *crop);
            items->Add(crop);
        });
        crops->Close();
    });
    return NewCollection(items);
}

}  // namespace mivo
