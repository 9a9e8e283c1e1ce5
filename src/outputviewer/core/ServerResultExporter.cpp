/*
 * Copies the rows of the temporary SQLite table Values into a PostgreSQL result database as one
 * new data version. Export first checks the output's column names and the server's stored-queries
 * table. It then opens one transaction and locks Sys$DataVersion exclusively. Inside it, Export
 * widens the partitioned VALUES table with any missing columns and copies the rows through COPY
 * into a fresh table VALUES_<n>. It records the version's columns and area units, drops an older
 * version of the same name, attaches the new table as partition n and registers it. The
 * anonymous-namespace helpers map SQLite column names and kinds to server columns and format
 * values for the COPY stream.
 */
#include "outputviewer/core/ServerResultExporter.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "common/ComparisonColumn.h"
#include "common/Format.h"
#include "common/TextUtils.h"
#include "common/postgres/PgConnection.h"
#include "common/sqlite/SqliteDatabase.h"
#include "outputviewer/core/SchemaTables.h"
#include "outputviewer/core/ValuesTableDefinition.h"

namespace mivo {

namespace {

// Columns the server's VALUES table adds to the output file's own.
const char* const kAddedColumns[] = {"data_version", "gridid", "x", "y"};

// Server column names are the output names lowered and quoted, which is why AddMissingColumns
// compares against lowered names.
std::string ServerColumnName(const std::string& name) {
    return PgConnection::QuoteIdentifier(LowerCase(name));
}

/// The grid cell column holds identifiers (numbers in some installations, codes in others): text on
/// the server, where a column has one type.
bool HoldsIdentifiers(const TValueColumn& column) {
    return SameText(column.Name, "GridCell");
}

// The grid cell column is plain text whatever its kind. Text columns get the mivo_nocase
// collation, booleans smallint, and Float breaks out to double precision below.
std::string ServerColumnType(const TValueColumn& column) {
    if (HoldsIdentifiers(column))
        return "text";
    switch (column.Kind) {
        case TValueColumnKind::Text:
            return "text COLLATE mivo_nocase";
        case TValueColumnKind::Boolean:
            return "smallint";
        case TValueColumnKind::Float:
            break;
    }
    return "double precision";
}

// The shortest text that reads back to the same double: the server stores exactly the file's value.
void AppendNumber(std::string& line, double value) {
    // A double's shortest round-trip text takes at most 24 characters and an int64 at most 20. The
    // buffers therefore always suffice, and result.ptr marks the end of the digits.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    line.append(buffer, result.ptr);
}

void AppendInteger(std::string& line, std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    line.append(buffer, result.ptr);
}

// A column of the temporary table by name, ignoring case, bracketed; NULL when it has none.
std::string SourceColumn(const TValuesTableDefinition& definition, const std::string& name) {
    // The bare NULL lets the SELECT still yield a field when the table lacks the column, so the
    // matching server column receives \N.
    for (const auto& column : definition.Columns()) {
        if (SameText(column.Name, name))
            return QuoteIdentifier(column.Name);
    }
    return "NULL";
}

}  // namespace

TServerResultExporter::TServerResultExporter(SqliteDatabase& tmpDb, std::string connectionText)
    : tmpDb_(tmpDb), connectionText_(std::move(connectionText)) {}

// Adds each output column that the VALUES table lacks, with the type from ServerColumnType.
// Inserting each added name means a second output column differing only in case is not added
// twice.
void TServerResultExporter::AddMissingColumns(PgConnection& connection,
                                              const std::vector<std::string>& columns) {
    // attnum > 0 skips system columns, and dropped columns keep a pg_attribute row with
    // attisdropped set, so both are excluded.
    PgResult present = connection.Query(
        "SELECT attname FROM pg_attribute WHERE attrelid = '\"VALUES\"'::regclass AND attnum > 0 AND NOT "
        "attisdropped");
    std::set<std::string> names;
    for (int row = 0; row < present.Rows(); ++row)
        names.insert(present.Text(row, 0));
    const auto definition = TValuesTableDefinition::FromColumnNames(columns);
    for (const auto& column : definition.Columns()) {
        if (names.count(LowerCase(column.Name)) == 0) {
            connection.Execute("ALTER TABLE \"VALUES\" ADD COLUMN " + ServerColumnName(column.Name) + " " +
                               ServerColumnType(column));
            names.insert(LowerCase(column.Name));
        }
    }
}

// Streams every row of main.[Values] into `table` as COPY text lines and returns how many rows
// were sent.
std::int64_t TServerResultExporter::CopyRows(PgConnection& connection, const std::string& table,
                                             int sequenceNo, TProgressUpdater& progress) {
    const auto definition = TValuesTableDefinition::FromColumnNames(TableColumns(tmpDb_, "main", "Values"));
    const auto& columns = definition.Columns();
    // The COPY column list and the SELECT list must line up. data_version comes first and is
    // written from sequenceNo, not selected; then come the output columns, then gridid, x and y,
    // which the SELECT computes as its last three fields.
    std::string serverColumns = "data_version";
    std::string select = "SELECT ";
    for (const auto& column : columns) {
        serverColumns += ", " + ServerColumnName(column.Name);
        select += QuoteIdentifier(column.Name) + ", ";
    }
    serverColumns += ", gridid, x, y";
    // The grid cell as text and its map coordinates as whole numbers, converted exactly as the SQLite
    // result database's queries convert them, so both databases group the same cells.
    const std::string gridCell = SourceColumn(definition, "GridCell");
    // Example: a grid cell stored as the real 1234.0 becomes the text '1234', and a code such as
    // 'A7' stays as it is. An X_map of 12.9 becomes 12, because CAST to INTEGER truncates.
    select += "CAST(CASE WHEN typeof(" + gridCell + ") IN ('integer', 'real') THEN CAST(" + gridCell +
              " AS INTEGER) ELSE " + gridCell + " END AS TEXT), CAST(" + SourceColumn(definition, "X_map") +
              " AS INTEGER), CAST(" + SourceColumn(definition, "Y_map") + " AS INTEGER) FROM main.[Values];";

    // The total only scales the progress percentage; a failed count gives 0, and the percentage
    // then stays 0.
    const std::int64_t total = tmpDb_.QueryInt("SELECT COUNT(*) FROM main.[Values];").value_or(0);
    connection.BeginCopy("COPY " + PgConnection::QuoteIdentifier(table) + " (" + serverColumns +
                         ") FROM STDIN");
    // The version number is formatted once, and it starts every line.
    std::string versionField;
    AppendInteger(versionField, sequenceNo);
    const int columnCount = static_cast<int>(columns.size());
    std::string piece;
    std::int64_t rows = 0;
    auto query = tmpDb_.Prepare(select);
    while (query.Step()) {
        piece += versionField;
        // columnCount + 3 covers the output columns plus the three computed ones. Each field is
        // preceded by a tab, which also separates the first from the leading data_version.
        for (int i = 0; i < columnCount + 3; ++i) {
            piece += '\t';
            // Each field follows the stored value's type, not the column kind. NULL becomes \N,
            // COPY's null marker, and integers and reals are written as digits.
            const SqliteValueType type = query.ValueType(i);
            const bool outputColumn = i < columnCount;
            switch (type) {
                case SqliteValueType::Null:
                    piece += "\\N";
                    break;
                case SqliteValueType::Integer:
                    AppendInteger(piece, query.GetInt64(i));
                    break;
                case SqliteValueType::Float:
                    AppendNumber(piece, query.GetDouble(i));
                    break;
                case SqliteValueType::Text:
                case SqliteValueType::Blob:
                    // Text in a numeric or boolean output column is reported here with its 1-based
                    // row number and at most 40 characters of the value. Identifier columns and
                    // the three computed fields (i >= columnCount) are exempt; any other text is
                    // escaped for COPY.
                    if (outputColumn && columns[static_cast<std::size_t>(i)].Kind != TValueColumnKind::Text &&
                        !HoldsIdentifiers(columns[static_cast<std::size_t>(i)]))
                        throw EMivoError(Format("Row %d, column \"%s\": \"%s\" is not a number.",
                                                {rows + 1, columns[static_cast<std::size_t>(i)].Name,
                                                 query.GetText(i).substr(0, 40)}));
                    PgConnection::AppendCopyField(piece, query.GetText(i));
                    break;
            }
        }
        piece += '\n';
        // Buffered lines go to the server once every rowsPerPiece_ rows, and only then are cancel
        // and progress checked. With 20000 per piece and 50000 rows, two pieces of 20000 are sent
        // at 40% and 80%. The remaining 10000 go after the loop.
        if (++rows % rowsPerPiece_ == 0) {
            connection.PutCopyData(piece);
            piece.clear();
            if (progress.CancelRequested())
                throw EMivoError("The export was cancelled; nothing was changed on the result server.");
            progress.Step(total > 0 ? static_cast<int>(rows * 100 / total) : 0,
                          Format("Inserting new values.. (%.0n of %.0n rows)",
                                 {static_cast<double>(rows), static_cast<double>(total)}));
        }
    }
    if (!piece.empty())
        connection.PutCopyData(piece);
    connection.EndCopy();
    return rows;
}

// Inserts the set area names whose level and code occur in the exported rows. A level without a
// column in the output is skipped, and ON CONFLICT DO NOTHING keeps names already on the server.
void TServerResultExporter::AddAreaNames(PgConnection& connection) {
    if (areaNames_.empty())
        return;
    const auto definition = TValuesTableDefinition::FromColumnNames(TableColumns(tmpDb_, "main", "Values"));
    std::set<std::pair<std::string, std::string>> exported;  // level (lower case), code
    std::set<std::string> levels;
    // Gathering the distinct levels first means each level column is read once, however many names
    // share it.
    for (const auto& name : areaNames_)
        levels.insert(name.Level);
    for (const auto& level : levels) {
        const std::string column = SourceColumn(definition, level);
        if (column == "NULL")
            continue;
        auto query = tmpDb_.Prepare("SELECT DISTINCT " + column + " FROM main.[Values] WHERE " + column +
                                    " IS NOT NULL;");
        // Both level and code are lowered, so a name matches its exported code without regard to
        // case.
        while (query.Step())
            exported.insert({LowerCase(level), LowerCase(query.GetText(0))});
    }
    for (const auto& name : areaNames_) {
        if (exported.count({LowerCase(name.Level), LowerCase(name.Code)}) == 0)
            continue;
        connection.Query(
            "INSERT INTO area_attributes (level_name, code, name) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING",
            {name.Level, name.Code, name.Name});
    }
}

// The version's columns, by which the explorer offers its indicators; the change columns of a
// comparison become indicators captioned after the indicator they are about ("Change of ..."), as
// in the result database file. Indicators stay registered for other versions that have them.
void TServerResultExporter::RecordColumns(PgConnection& connection, int sequenceNo,
                                          const std::vector<std::string>& columns) {
    // Column names are stored lowered, and ON CONFLICT DO NOTHING makes repeats across versions
    // harmless.
    const std::string version = std::to_string(sequenceNo);
    for (const auto& column : columns) {
        connection.Query(
            "INSERT INTO version_columns (data_version, column_name) VALUES ($1, $2) ON CONFLICT "
            "DO NOTHING",
            {version, LowerCase(column)});
        // Only the Change and ReductionPct parts of a comparison column get an indicator of their
        // own. Other parts and ordinary columns are only recorded.
        const auto parsed = ParseComparisonColumn(column);
        if (!parsed ||
            (parsed->Part != TComparisonPart::Change && parsed->Part != TComparisonPart::ReductionPct))
            continue;
        // An indicator already named like the column, ignoring case, is left as it is.
        if (connection.QueryText("SELECT name FROM indicators WHERE lower(name) = lower($1)", {column}))
            continue;
        // The caption comes from the indicator being compared, or is that indicator's bare name
        // when the server lists no such indicator.
        const std::string caption =
            connection
                .QueryText("SELECT caption FROM indicators WHERE lower(name) = lower($1)",
                           {parsed->Indicator})
                .value_or(parsed->Indicator);
        // The new indicator is placed last. Existing orders 1..7 give 8, and an empty table gives
        // 1.
        connection.Query(
            "INSERT INTO indicators (ind_order, name, caption) SELECT COALESCE(MAX(ind_order), 0) + 1, "
            "$1, $2 FROM indicators",
            {column, ComparisonCaption(parsed->Part, caption)});
    }
}

// The units of every area level in the new version, found once here rather than by every explorer
// that lists them; distinct as the level's column compares (without regard to letter case).
void TServerResultExporter::RecordAreaUnits(PgConnection& connection, const std::string& table,
                                            int sequenceNo, const std::vector<std::string>& columns) {
    // Takes the levels of area dimensions in level order, and keeps only those the output has a
    // column for, matched ignoring case.
    PgResult levels = connection.Query(
        "SELECT l.level_name FROM dimension_levels l INNER JOIN dimensions d ON d.dim_name = l.dim_name "
        "WHERE "
        "d.is_area = 1 ORDER BY l.level_order");
    std::vector<std::pair<std::string, std::string>> units;  // level name, server column
    for (int row = 0; row < levels.Rows(); ++row) {
        const std::string level = levels.Text(row, 0);
        const bool exported = std::any_of(columns.begin(), columns.end(),
                                          [&](const std::string& column) { return SameText(column, level); });
        if (exported)
            units.emplace_back(level, ServerColumnName(level));
    }
    // Grid cells are recorded for every version, from the computed gridid column.
    units.emplace_back("GridID", "gridid");
    const std::string version = std::to_string(sequenceNo);
    for (const auto& [level, column] : units) {
        // Reads the distinct codes back from the freshly filled version table on the server, so
        // this must run after CopyRows; the codes are stored as text.
        connection.Execute("INSERT INTO area_units (data_version, level_name, code) SELECT DISTINCT " +
                           version + ", " + PgConnection::QuoteLiteral(level) + ", CAST(" + column +
                           " AS text) FROM " + PgConnection::QuoteIdentifier(table) + " WHERE " + column +
                           " IS NOT NULL");
    }
}

std::int64_t TServerResultExporter::Export(const std::string& name, const std::string& versionStamp,
                                           bool replace, TProgressUpdater& progress) {
    // A blank or whitespace-only name is refused before any connection is made.
    if (Trim(name).empty())
        throw EMivoError("A data version on the result server needs a name.");
    const auto columns = TableColumns(tmpDb_, "main", "Values");
    if (columns.empty())
        throw EMivoError("The temporary database holds no table Values");
    // An output column named like a server-filled one (data_version, gridid, x, y, in any case)
    // would collide in the COPY column list.
    for (const auto& column : columns) {
        for (const char* added : kAddedColumns) {
            if (SameText(column, added))
                throw EMivoError(
                    Format("The output file has a column \"%s\", which the result server "
                           "keeps for itself.",
                           {column}));
        }
    }

    progress.SetSubText("Connecting to the result server..");
    PgConnection connection(connectionText_);
    // to_regclass gives NULL for a missing table, so no value means the database lacks
    // SYS$CLIENTQUERIES.
    if (!connection.QueryText("SELECT to_regclass('\"SYS$CLIENTQUERIES\"')::text").has_value())
        throw EMivoError(
            Format("\"%s\" is not a MivoStudio database: it holds no stored queries (table "
                   "SYS$CLIENTQUERIES). Create one with: mivo resultdb create",
                   {connectionText_}));

    // Everything below is one transaction: until the commit, readers see the versions as they were,
    // and a failure anywhere rolls every step back.
    PgTransaction transaction(connection);
    // One export at a time decides names and numbers; readers are not held up.
    connection.Execute("LOCK TABLE \"Sys$DataVersion\" IN EXCLUSIVE MODE");
    // Read under the lock, so another export cannot claim the same name between this check and the
    // insert below.
    const auto existing =
        connection.QueryText("SELECT sequenceno FROM \"Sys$DataVersion\" WHERE name = $1", {name});
    if (existing && !replace)
        throw EMivoError(
            Format("The result server holds a data version \"%s\" already; nothing was exported. "
                   "Give the export another name, or replace that version.",
                   {name}));
    // The new number is one past the highest in use, even when replacing, so the old and new
    // versions coexist until the old one is dropped. An empty table gives 1.
    const int sequenceNo = std::stoi(
        connection.QueryText("SELECT COALESCE(MAX(sequenceno), 0) + 1 FROM \"Sys$DataVersion\"").value());

    progress.SetSubText("Inserting new values..");
    // Columns must exist on the parent before the LIKE copy below, so the new table carries every
    // output column.
    AddMissingColumns(connection, columns);
    const std::string table = "VALUES_" + std::to_string(sequenceNo);
    // A table already under this name is dropped so the CREATE below cannot fail on it.
    connection.Execute("DROP TABLE IF EXISTS " + PgConnection::QuoteIdentifier(table));
    // The check lets the server attach the table without reading it again; made on the empty table,
    // it costs nothing but a comparison per row copied.
    connection.Execute("CREATE TABLE " + PgConnection::QuoteIdentifier(table) +
                       " (LIKE \"VALUES\" INCLUDING DEFAULTS, CONSTRAINT " +
                       PgConnection::QuoteIdentifier(table + "_version") +
                       " CHECK (data_version = " + std::to_string(sequenceNo) + "))");
    const std::int64_t rows = CopyRows(connection, table, sequenceNo, progress);

    progress.SetSubText("Replacing the data version..");
    RecordColumns(connection, sequenceNo, columns);
    RecordAreaUnits(connection, table, sequenceNo, columns);
    // The old version's table, units, columns and registry row go before the new partition is
    // attached. Its sequence number, read as text, serves both in the table name and as a
    // parameter.
    if (existing) {
        connection.Execute("DROP TABLE IF EXISTS " + PgConnection::QuoteIdentifier("VALUES_" + *existing));
        connection.Query("DELETE FROM area_units WHERE data_version = $1", {*existing});
        connection.Query("DELETE FROM version_columns WHERE data_version = $1", {*existing});
        connection.Query("DELETE FROM \"Sys$DataVersion\" WHERE sequenceno = $1", {*existing});
    }
    connection.Execute("ALTER TABLE \"VALUES\" ATTACH PARTITION " + PgConnection::QuoteIdentifier(table) +
                       " FOR VALUES IN (" + std::to_string(sequenceNo) + ")");
    // A replaced version is registered under the new number, so it keeps its name but changes its
    // sequence number.
    connection.Query(
        "INSERT INTO \"Sys$DataVersion\" (sequenceno, name, version, row_count) VALUES ($1, $2, $3, $4)",
        {std::to_string(sequenceNo), name, versionStamp, std::to_string(rows)});
    AddAreaNames(connection);
    // ANALYZE gives the planner statistics for the new partition.
    connection.Execute("ANALYZE " + PgConnection::QuoteIdentifier(table));
    // The new version, any replacement and the release of the lock all take effect only at this
    // commit.
    transaction.Commit();
    return rows;
}

}  // namespace mivo
