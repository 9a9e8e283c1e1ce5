/*
 * Runs named SQL templates kept in a catalogue table of the database. LoadCatalogue reads each
 * entry's identifier, parameter count and SQL text through the catalogue query. Find matches
 * identifiers ignoring case, and OpenQuery checks the argument count, fills the template and opens
 * the result. The reload_ flag links these steps: LoadCatalogue clears it only after reading every
 * row, and a failure in HasQuery or OpenQuery leaves it set, so the next call reads the catalogue
 * again. ReadDataVersion and GetConnectionInfo build on HasQuery and OpenQuery.
 */
#include "studio/core/DataConnector.h"

#include <algorithm>

#include "common/Format.h"
#include "common/Platform.h"
#include "common/TextUtils.h"

namespace mivo::studio {

namespace {

const char* const kUnit = "DataConnector.cpp";

// Removes every NUL byte, wherever it sits in the text.
std::string RemoveNul(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    return text;
}

// Fills a template with text arguments; "%s", "%0:s" ... and "%%" follow the format rules.
std::string FillTemplate(const std::string& sqlTemplate, const TStrings& args) {
    // Format takes a fixed argument list, so each count up to six is written out; seven or more
    // arguments raise EConvertError.
    switch (args.size()) {
        case 0:
            return Format(sqlTemplate, {});
        case 1:
            return Format(sqlTemplate, {args[0]});
        case 2:
            return Format(sqlTemplate, {args[0], args[1]});
        case 3:
            return Format(sqlTemplate, {args[0], args[1], args[2]});
        case 4:
            return Format(sqlTemplate, {args[0], args[1], args[2], args[3]});
        case 5:
            return Format(sqlTemplate, {args[0], args[1], args[2], args[3], args[4]});
        case 6:
            return Format(sqlTemplate, {args[0], args[1], args[2], args[3], args[4], args[5]});
        default:
            break;
    }
    throw EConvertError(Format("Too many query arguments (%d)", {static_cast<int>(args.size())}));
}

}  // namespace

int TDataSet::FieldIndex(std::string_view name) const {
    const int index = FindField(name);
    if (index < 0)
        throw EMivoError(Format("Field '%s' not found", {name}));
    return index;
}

TDataConnector::TDataConnector(std::string catalogueSql) : catalogueSql_(std::move(catalogueSql)) {}

void TDataConnector::LoadCatalogue() {
    // Old entries are dropped first. If a read fails part-way, reload_ is still set, because it is
    // cleared only at the end, so the partial list is read again on the next call.
    catalogue_.clear();
    auto dataSet = CreateDataSet(catalogueSql_);
    dataSet->Open();
    // Any missing catalogue column raises through FieldIndex before a single row is read.
    const int idField = dataSet->FieldIndex("Identifier");
    const int countField = dataSet->FieldIndex("ParamCount");
    const int sqlField = dataSet->FieldIndex("SQL_Text");
    for (; !dataSet->Eof(); dataSet->Next()) {
        // The entry is "identifier=SQL text"; a NUL anywhere in it would cut the text short.
        catalogue_.push_back({RemoveNul(dataSet->AsString(idField)), RemoveNul(dataSet->AsString(sqlField)),
                              static_cast<int>(dataSet->AsInteger(countField))});
    }
    reload_ = false;
}

const TDataConnector::Entry* TDataConnector::Find(const std::string& identifier) const {
    for (const auto& entry : catalogue_) {
        if (SameText(entry.Identifier, identifier))
            return &entry;
    }
    return nullptr;
}

bool TDataConnector::HasQuery(const std::string& identifier) {
    if (reload_) {
        try {
            LoadCatalogue();
        } catch (...) {
            // Setting reload_ again before rethrowing keeps the next HasQuery or OpenQuery reading
            // the catalogue.
            reload_ = true;
            throw;
        }
    }
    return Find(identifier) != nullptr;
}

std::unique_ptr<TDataSet> TDataConnector::OpenQuery(const std::string& identifier, const TStrings& args) {
    std::string sql;
    std::unique_ptr<TDataSet> dataSet;
    try {
        if (reload_) {
            // While the catalogue loads, sql holds the catalogue query, so a loading failure
            // reports that text and copies it to the clipboard; it is cleared once loading
            // succeeds.
            sql = catalogueSql_;
            LoadCatalogue();
            sql.clear();
        }
        const Entry* entry = Find(identifier);
        if (entry == nullptr)
            RaiseAssertion(Format("Query \"%s\" not defined", {identifier}), kUnit, __LINE__);
        // The argument count must equal ParamCount exactly. For example, a query stored with 2
        // parameters and called with 3 produces "should have 2 parameters instead of 3".
        if (static_cast<int>(args.size()) != entry->ParamCount) {
            RaiseAssertion(Format("Query \"%s\" should have %d parameters instead of %d",
                                  {identifier, entry->ParamCount, static_cast<int>(args.size())}),
                           kUnit, __LINE__);
        }
        sql = FillTemplate(entry->Sql, args);
        // In debug mode the filled SQL reaches the clipboard before the query runs, so it is there
        // even when opening fails.
        if (debug_) {
            GetPlatform().SetClipboardText(sql);
            if (queryLog_)
                queryLog_(identifier, sql);
        }
        dataSet = CreateDataSet(sql);
        dataSet->Open();
        return dataSet;
    } catch (const std::exception& e) {
        dataSet.reset();
        reload_ = true;
        GetPlatform().SetClipboardText(sql);
        throw EDataConnector(
            Format("error in query \"%s\":\r\n%s\r\nSQL: %s\r\n(--> SQL has been copied to the Clipboard)",
                   {identifier, std::string(e.what()), sql}));
    }
}

std::string TDataConnector::ReadDataVersion() {
    if (!HasQuery("GetDataVersion"))
        return std::string();
    auto dataSet = OpenQuery("GetDataVersion", {});
    // An empty result, or one without columns, reads as no version.
    if (dataSet->Eof() || dataSet->FieldCount() < 1)
        return std::string();
    const std::string versionTemplate = dataSet->AsString(0);
    try {
        // The stored text is itself a format template: its first argument is the connection name
        // and its second the text "test".
        return Format(versionTemplate, {connectionName_, "test"});
    } catch (const EConvertError&) {
        // A stamp with a stray "%" (a project called "100% maize") is shown as written.
        return versionTemplate;
    }
}

void TDataConnector::GetConnectionInfo(TStrings& list) {
    // The list is rebuilt from nothing. ReadDataVersion may run a query, so this call can raise
    // EDataConnector.
    list.clear();
    list.push_back("connection=" + connectionName_);
    list.push_back("dataversion=" + ReadDataVersion());
}

}  // namespace mivo::studio
