/*
 * Creates the compound SQLite database from the embedded compound schema and fills its COMPOUNDS
 * table with one row per entry of TDemoCompounds::Compounds(), then compacts the file. The
 * property columns follow the identifier, class and use columns in the order of
 * kCompoundPropertyNames, which is also the order of each compound's Properties.
 */
#include "demo/DemoCompoundDatabase.h"

#include "demo/DemoCompounds.h"
#include "demo/DemoTableWriter.h"
#include "demo/EmbeddedFiles.h"

namespace mivo::demo {

int TDemoCompoundDatabase::Write(const std::string& fileName) {
    auto db = CreateDemoDatabase(fileName, kSchema_compound);
    std::vector<std::string> columns = {"COMPOUND_ID", "COMPOUND_NAME", "CHEMICAL_CLASS", "CHEMICAL_USE"};
    for (const char* name : kCompoundPropertyNames)
        columns.push_back(name);
    SqliteTransaction transaction(*db);
    TDemoTableWriter w(*db, "COMPOUNDS", columns);
    int count = 0;
    for (const TDemoCompound& c : TDemoCompounds::Compounds()) {
        // A compound without class or use keeps its gaps as NULL; the others mark them with -9999.
        const bool unknown = c.ChemicalClass == nullptr;
        std::vector<TDemoValue> row = {Int(c.Id), Text(c.Name),
                                       c.ChemicalClass ? Text(c.ChemicalClass) : Null(),
                                       c.ChemicalUse ? Text(c.ChemicalUse) : Null()};
        for (int k = 0; k < kCompoundPropertyCount; ++k) {
            const double v = c.Properties[k];
            // The three names containing "_bool" are stored as integers, e.g. Systemic_Effect_bool
            // 1.0 as 1; every other property is stored as a real.
            const bool integer = std::string(kCompoundPropertyNames[k]).find("_bool") != std::string::npos;
            if (v == kMissing && unknown)
                row.push_back(Null());
            else if (integer)
                row.push_back(Int(static_cast<std::int64_t>(v)));
            else
                row.push_back(Real(v));
        }
        w.Insert(row);
        ++count;
    }
    transaction.Commit();
    // VACUUM runs only after the commit, since SQLite does not allow it inside an open
    // transaction.
    db->Execute("VACUUM");
    return count;
}

}  // namespace mivo::demo
