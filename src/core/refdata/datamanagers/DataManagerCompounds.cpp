#include "core/refdata/datamanagers/DataManagerCompounds.h"

#include <cmath>
#include <map>

#include "common/Format.h"
#include "common/IniComponent.h"
#include "common/TextUtils.h"
#include "core/framework/IntfList.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/RowReader.h"

namespace mivo {

namespace {

constexpr double kMissing = -9999.0;

bool IsMissing(double value) {
    return std::fabs(value - kMissing) < 0.0001;
}

/// A property value judged by its rule: a gap (NULL, -9999 or -999999) gives -9999; a value that is
/// no number ends the load with a message naming the compound and the column.
double FloatValue(const TRowReader& row, const TField& field) {
    const auto value = row.Read(field);
    if (value.IsNull || IsMissing(value.Number) || std::fabs(value.Number - -999999.0) < 0.0001)
        return kMissing;
    return value.Number;
}

int IntegerValue(const TRowReader& row, const TField& field) {
    const auto value = row.Read(field);
    if (value.IsNull || value.Whole == -9999 || value.Whole == -999999)
        return -9999;
    return static_cast<int>(value.Whole);
}

std::string TextValue(SqliteStatement& row, int index) {
    if (row.IsNull(index))
        return "-9999";
    auto text = row.GetText(index);
    if (text == "-9999" || text == "-999999")
        return "-9999";
    return text;
}

enum class ColumnKind { Integer, Float, Other };

/// How the compound database declares a column: whole numbers, floating-point numbers or other. A
/// column of a view or a copied table may declare nothing; a property column is recognised by its
/// name then (KindOfColumn).
ColumnKind KindOfDeclaredType(const std::string& declared) {
    const auto type = UpperCase(declared);
    if (type.find("INT") != std::string::npos)
        return ColumnKind::Integer;
    for (const char* floating : {"REAL", "FLOA", "DOUB", "NUMERIC", "DECIMAL"})
        if (type.find(floating) != std::string::npos)
            return ColumnKind::Float;
    return ColumnKind::Other;
}

/// A column named after a property holds that property's numbers whatever its declared type; any
/// other column counts by its declared type (an unknown numeric column then draws the warning of
/// SetPropertyValue).
ColumnKind KindOfColumn(const std::string& name, const std::string& declared) {
    TCompoundProperty property;
    if (FindCompoundProperty(name, property))
        return IsIntegerCompoundProperty(property) ? ColumnKind::Integer : ColumnKind::Float;
    return KindOfDeclaredType(declared);
}

/// The properties that are filled by averages, in the order the entries are made.
const TCompoundProperty kAveraged[] = {
    cpDEGT50_soil_d,
    cpDEGT50_water_sediment_d,
    cpKom_L_kg,
    cpLogKow__,
    cpMolMass_g_mol,
    cpPvap_mPa,
    cpSolubility_mg_L,
    cpAOEL_mgai_kgbw,
    cpLC50_algae_mgai_L,
    cpLC50_daphnia_mgai_L,
    cpLC50_earthworm_mgai_kgdw,
    cpLC50_fish_mgai_L,
    cpLD50_bee_ugai_bee,
    cpLD50_bird_acute_mgai_kgbw,
    cpLD50_mammal_acute_mgai_kgbw,
    cpNOEC_algae_mgai_L,
    cpNOEC_daphnia_mgai_L,
    cpNOEC_earthworm_mgai_kgdw,
    cpNOEC_fish_mgai_L,
    cpNOED_bird_chronic_mgai_kgbw,
    cpNOED_mammal_chronic_mgai_kgbw,
};

/// A working record of the averaging step.
struct TErrorcompound {
    int CompoundNr = 0;
    std::string CompoundName;
    std::string ChemicalClass;
    std::string ChemicalUse;
    TCompoundProperty Property = cpDEGT50_soil_d;
    double Value = kMissing;
    int Status = 0;
    TCompound* Owner = nullptr;
};

/// Mean of the known values of the property over the reference compounds whose class (or use) equals
/// `group` exactly; -9999 unless at least two values are known.
double GroupAverage(const std::vector<Ref<TCompound>>& reference, TCompoundProperty property,
                    const std::string& group, bool byClass) {
    double sum = 0;
    int count = 0;
    for (const auto& compound : reference) {
        const auto key = byClass ? compound->GetChemicalClass() : compound->GetChemicalUse();
        if (key != group)
            continue;
        const double value = compound->Value(property);
        if (IsMissing(value))
            continue;
        sum += value;
        ++count;
    }
    return count > 1 ? sum / count : kMissing;
}

}  // namespace

Ref<IPersistentIntfCollection> TDataManagerCompounds::Load(const TQueryObject&) {
    auto items = std::make_shared<TIntfList>();
    std::vector<Ref<TCompound>> inUse;
    std::vector<Ref<TCompound>> reference;
    const auto& ini = GetIniComponent();
    Reading("compounds", [&] {
        const auto inUseTable = ini.QueryName("CompoundsInUse");
        auto q = OpenQuery(dbUsage, Format(" SELECT * FROM [%s];", {inUseTable}));
        // A compound id that is no whole number names no compound: the applications that record it
        // are rejected for it, so it is left out here.
        const TRowReader inUseRow(q->Fields(), "CompoundsInUse", inUseTable);
        const auto id = inUseRow.Field("COMPOUND_ID");
        // The list is a view that sorts every application: counting it beforehand would run it twice,
        // so its identifiers are read first and counted then.
        std::vector<std::string> ids;
        while (!q->Eof()) {
            if (const auto value = inUseRow.Judge(id); value.Ok && !value.IsNull)
                ids.push_back(q->FieldText("COMPOUND_ID"));
            q->Next();
        }
        q->Close();
        ForEachReadRecord<std::string>(ids, "compounds", [&](const std::string& compoundId) {
            inUse.push_back(std::make_shared<TCompound>(compoundId));
        });
        auto r = OpenQuery(dbCompound,
                           Format(" SELECT compound_ID FROM [%s];", {ini.QueryName("CompoundProperties")}));
        while (!r->Eof()) {
            reference.push_back(std::make_shared<TCompound>(r->FieldText("compound_ID")));
            r->Next();
        }
        r->Close();
        State().Reset();
    });
    FillCompoundProperties(inUse);
    FillCompoundProperties(reference);
    Reading("compound average over chemical class", [&] { FillMissingByAverages(inUse, reference); });
    for (const auto& compound : inUse)
        items->Add(compound);
    return NewCollection(items);
}

void TDataManagerCompounds::FillCompoundProperties(const std::vector<Ref<TCompound>>& compounds) {
    const auto table = GetIniComponent().QueryName("CompoundProperties");
    const auto label = Format("compound %s table", {table});
    Reading(label, [&] {
        std::map<std::string, Ref<TCompound>> byId;  // first compound of each ID, ignoring case
        for (const auto& compound : compounds)
            byId.emplace(UpperCase(compound->GetID()), compound);

        auto q = OpenQuery(dbCompound, Format(" SELECT * FROM %s;", {table}));
        auto& row = q->Fields();
        const TRowReader reader(row, "CompoundProperties", table);
        const int idColumn = row.ColumnIndex("COMPOUND_ID");
        std::vector<ColumnKind> kinds;
        std::vector<TField> fields;
        for (int i = 0; i < row.ColumnCount(); ++i) {
            kinds.push_back(KindOfColumn(row.ColumnName(i), row.ColumnDeclaredType(i)));
            fields.push_back(reader.FieldAt(i));
        }

        ForEachRecord(*q, label, [&](TDbQuery&) {
            auto found = byId.find(UpperCase(row.GetText(idColumn)));
            if (found == byId.end())
                return;
            auto& compound = *found->second;
            for (int i = 0; i < row.ColumnCount(); ++i) {
                const auto column = row.ColumnName(i);
                if (SameText(column, "COMPOUND_ID"))
                    continue;
                if (SameText(column, "COMPOUND_NAME")) {
                    compound.SetName(
                        CleanText(Format("%s [%d]", {TextValue(row, i), compound.GetCompoundNr()})));
                } else if (SameText(column, "CHEMICAL_CLASS")) {
                    if (compound.GetChemicalClass() == "-9999")
                        compound.SetChemicalClass(CleanText(TextValue(row, i)));
                } else if (SameText(column, "CHEMICAL_USE")) {
                    if (compound.GetChemicalUse() == "-9999")
                        compound.SetChemicalUse(CleanText(TextValue(row, i)));
                } else if (!fields[i].Rule && kinds[i] != ColumnKind::Other) {
                    // Not a property: SetPropertyValue warns about the name and changes nothing.
                    compound.SetPropertyValue(column, 0.0);
                } else if (kinds[i] == ColumnKind::Integer) {
                    compound.SetPropertyValue(column, IntegerValue(reader, fields[i]));
                } else if (kinds[i] == ColumnKind::Float) {
                    compound.SetPropertyValue(column, FloatValue(reader, fields[i]));
                }
            }
        });
        q->Close();
    });
}

void TDataManagerCompounds::FillMissingByAverages(const std::vector<Ref<TCompound>>& compounds,
                                                  const std::vector<Ref<TCompound>>& reference) {
    std::vector<TErrorcompound> entries;
    for (const auto& compound : compounds) {
        for (auto property : kAveraged) {
            if (property == cpKom_L_kg && compound->GetpH_dependent_sorption_bool() == 1)
                continue;
            if (compound->Value(property) != kMissing)
                continue;
            entries.push_back({compound->GetCompoundNr(), compound->GetName(), compound->GetChemicalClass(),
                               compound->GetChemicalUse(), property, kMissing, 0, compound.get()});
        }
    }
    for (auto& entry : entries) {
        if (entry.ChemicalClass == "-9999")
            continue;
        entry.Value = GroupAverage(reference, entry.Property, entry.ChemicalClass, true);
        entry.Status = 1;
    }
    for (auto& entry : entries) {
        if (entry.ChemicalUse == "-9999" || !IsMissing(entry.Value))
            continue;
        entry.Value = GroupAverage(reference, entry.Property, entry.ChemicalUse, false);
        entry.Status = 2;
    }
    // Each entry goes back to the compound it was made for (not to a compound found again by its
    // number, which misses IDs such as "0012" and would leave their gaps unreported).
    for (auto& entry : entries) {
        const char* name = CompoundPropertyName(entry.Property);
        if (IsMissing(entry.Value))
            entry.Status = 3;
        else
            entry.Owner->SetPropertyValue(name, entry.Value);
        entry.Owner->SetPropertyStatus(name, entry.Status);
    }
}

}  // namespace mivo
