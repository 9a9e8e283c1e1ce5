#pragma once

#include <string>
#include <vector>

namespace mivo::studio {

/// The display name of one unit of an area level ("NUTS1", "DE1", "Baden-Württemberg").
struct TAreaAttribute {
    std::string Level;
    std::string Code;
    std::string Name;
};

/// The SQL that builds an empty result database (kept in data/studio/resultdb.sql).
const std::string& ResultDatabaseSql();

/// Creates the result database at `path` (replacing any file there): the stored queries, dimensions,
/// levels, indicator captions, the data version row, an empty VALUES table, and the area names given.
/// The file is built beside the target and renamed into place, so a failure leaves no half-built
/// database. Raises the database or file error naming the file.
void CreateResultDatabase(const std::string& path, const std::vector<TAreaAttribute>& areaAttributes = {});

}  // namespace mivo::studio
