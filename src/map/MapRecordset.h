#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "map/MapValue.h"

namespace mivo {

struct TGdalSource;

/// The records a layer search found, walked with MoveFirst / MoveNext / IsEOF. Copies share one
/// cursor, as references to the same record set do. A record set keeps its layer's file open.
class TMapRecordset {
  public:
    /// An empty record set (IsEOF at once).
    TMapRecordset();
    TMapRecordset(std::shared_ptr<TGdalSource> source, std::vector<std::int64_t> featureIds);

    int RecordCount() const;
    void MoveFirst();
    void MoveNext();
    bool IsEOF() const;

    /// Value of a field of the current record by name, ignoring letter case. "shape" gives the
    /// shape; "FeatureID" the field of that name or, when the file has none, the feature id.
    /// Raises EMapError at the end of the records or for an unknown field (naming the file).
    TMapValue Value(const std::string& fieldName) const;
    std::shared_ptr<TMapShape> Shape() const;
    std::int64_t FeatureID() const;
    /// Field names of the records (without "shape").
    std::vector<std::string> FieldNames() const;

  private:
    struct TCursor;
    std::shared_ptr<TCursor> cursor_;
};

}  // namespace mivo
