/*
 * Brings the INDICATORS table of an attached result database in line with the comparison columns
 * of its VALUES table. One pass reads the existing rows. It sets aside those whose name parses as
 * a comparison column and notes the captions and highest order of the rest. The set-aside rows are
 * then deleted, and each change and reduction-percent column of VALUES is appended with the next
 * order number.
 */
#include "outputviewer/core/ComparisonIndicators.h"

#include <algorithm>
#include <map>
#include <vector>

#include "common/ComparisonColumn.h"
#include "common/TextUtils.h"
#include "common/sqlite/SqliteDatabase.h"
#include "outputviewer/core/SchemaTables.h"

namespace mivo {

void RegisterComparisonIndicators(SqliteDatabase& db, const std::string& schema) {
    if (!HasTable(db, schema, "INDICATORS") || !HasTable(db, schema, "VALUES"))
        return;
    const std::string indicators = schema + ".[INDICATORS]";
    std::map<std::string, std::string> captions;  // by lower-case name: the model's own indicators
    std::vector<std::string> earlier;
    // Highest IND_ORDER among the model's own indicators, and new rows number on from it: with a
    // top order of 12, change_fish and reduction_pct_fish get 13 and 14.
    int lastOrder = 0;
    {
        auto query = db.Prepare("SELECT NAME, CAPTION, IND_ORDER FROM " + indicators + ";");
        while (query.Step()) {
            const std::string name = query.GetText(0);
            if (ParseComparisonColumn(name)) {
                earlier.push_back(name);
                continue;
            }
            captions[LowerCase(name)] = query.GetText(1);
            lastOrder = std::max(lastOrder, query.GetInt(2));
        }
    }
    // The read statement was closed with its block above, so the table is not changed while it is
    // still being stepped.
    auto remove = db.Prepare("DELETE FROM " + indicators + " WHERE NAME = ?;");
    for (const std::string& name : earlier) {
        remove.Reset();
        remove.Bind(1, name);
        remove.Execute();
    }
    // After the model's own, in the order of the exported columns.
    auto insert = db.Prepare("INSERT INTO " + indicators + " (IND_ORDER, NAME, CAPTION) VALUES (?, ?, ?);");
    for (const std::string& column : TableColumns(db, schema, "VALUES")) {
        const auto parsed = ParseComparisonColumn(column);
        if (!parsed ||
            (parsed->Part != TComparisonPart::Change && parsed->Part != TComparisonPart::ReductionPct))
            continue;
        // The lookup is in lower case, so a column change_Fish finds the caption of an indicator
        // named fish.
        const auto caption = captions.find(LowerCase(parsed->Indicator));
        insert.Reset();
        insert.Bind(1, ++lastOrder)
            .Bind(2, column)
            .Bind(3, ComparisonCaption(parsed->Part,
                                       caption != captions.end() ? caption->second : parsed->Indicator));
        insert.Execute();
    }
}

}  // namespace mivo
