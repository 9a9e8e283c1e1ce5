/*
 * Walks a list of feature ids over a shared GDAL source, fetching a feature only when a field,
 * shape or id of the current record is asked for. All state sits in one TCursor shared by copies,
 * so moving one copy moves them all.
 */
#include "map/MapRecordset.h"

#include "map/GdalSource.h"
#include "map/MapError.h"

namespace mivo {

struct TMapRecordset::TCursor {
    std::shared_ptr<TGdalSource> Source;
    std::vector<std::int64_t> FeatureIds;
    std::size_t Index = 0;
    OGRFeatureUniquePtr Current;  // the feature at Index, read on first use

    // Throws past the end; otherwise it fetches the feature once and keeps it until the cursor
    // moves, since every move resets Current.
    const OGRFeature& Feature() {
        if (Index >= FeatureIds.size())
            throw EMapError("No current record: the end of the records was reached");
        if (!Current)
            Current = Source->Fetch(FeatureIds[Index]);
        return *Current;
    }
};

TMapRecordset::TMapRecordset() : cursor_(std::make_shared<TCursor>()) {}

TMapRecordset::TMapRecordset(std::shared_ptr<TGdalSource> source, std::vector<std::int64_t> featureIds)
    : cursor_(std::make_shared<TCursor>()) {
    cursor_->Source = std::move(source);
    cursor_->FeatureIds = std::move(featureIds);
}

int TMapRecordset::RecordCount() const {
    return static_cast<int>(cursor_->FeatureIds.size());
}

void TMapRecordset::MoveFirst() {
    cursor_->Index = 0;
    cursor_->Current.reset();
}

void TMapRecordset::MoveNext() {
    // The index stops at the end, so extra calls leave IsEOF true.
    if (cursor_->Index < cursor_->FeatureIds.size())
        ++cursor_->Index;
    cursor_->Current.reset();
}

bool TMapRecordset::IsEOF() const {
    return cursor_->Index >= cursor_->FeatureIds.size();
}

TMapValue TMapRecordset::Value(const std::string& fieldName) const {
    const OGRFeature& feature = cursor_->Feature();
    return cursor_->Source->ValueOf(feature, fieldName);
}

std::shared_ptr<TMapShape> TMapRecordset::Shape() const {
    // The shape comes through the "shape" pseudo-field of Value.
    return Value("shape").AsShape();
}

std::int64_t TMapRecordset::FeatureID() const {
    const OGRFeature& feature = cursor_->Feature();
    return cursor_->Source->FeatureIdOf(feature);
}

std::vector<std::string> TMapRecordset::FieldNames() const {
    std::vector<std::string> names;
    // A default record set has no source and so no field names.
    if (!cursor_->Source)
        return names;
    OGRFeatureDefn* definition = cursor_->Source->Layer->GetLayerDefn();
    for (int i = 0; i < definition->GetFieldCount(); ++i)
        names.emplace_back(definition->GetFieldDefn(i)->GetNameRef());
    return names;
}

}  // namespace mivo
