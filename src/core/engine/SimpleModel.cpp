/*
 * Builds the pointer-only pair a model computes on, and keeps a model's messages and results.
 * Values land in fixed slots through PublishResults, and Results turns them into attribute objects
 * only when asked, caching them until the next publish. ReplaceResults sets the attribute array
 * directly, apart from the slots.
 */
#include "core/engine/SimpleModel.h"

#include <algorithm>

#include "core/refdata/entities/CompoundApplication.h"

namespace mivo {

TModelPair MakeModelPair(const Ref<ICompoundApplication>& application, const Ref<ICrop>& crop,
                         const Ref<ICompound>& compound, const Ref<IGridCell>& gridCell) {
    TModelPair pair{application.get(), crop.get(), compound.get(), gridCell.get(), 0.0};
    // The area is read once here, so the models use the pair's copy; with a null application it
    // stays 0.
    if (application)
        pair.AreaTreatedPerGridcell_ha = application->GetAreaTreatedPerGridcell_ha();
    return pair;
}

void TSimpleModel::AddMessage(const std::string& message) {
    // A linear search keeps the first-added order, so each add costs time in proportion to the
    // list length.
    if (std::find(messages_.begin(), messages_.end(), message) == messages_.end())
        messages_.push_back(message);
}

const std::vector<Ref<IAttribute>>& TSimpleModel::Results() const {
    if (!attributesBuilt_) {
        attributes_.clear();
        attributes_.reserve(values_.size());
        // Pairs names_[i] with values_[i], which holds because SetResultNames sized values_ to
        // match names_.
        for (size_t i = 0; i < values_.size(); ++i) {
            attributes_.push_back(std::make_shared<TAttribute>(names_[i], values_[i]));
        }
        attributesBuilt_ = true;
    }
    return attributes_;
}

void TSimpleModel::ReplaceResults(std::vector<Ref<IAttribute>> results) {
    attributes_ = std::move(results);
    attributesBuilt_ = true;
}

void TSimpleModel::SetResultNames(std::span<const std::string> names) {
    names_ = names;
    values_.assign(names.size(), 0.0);
}

void TSimpleModel::PublishResults(std::span<const double> values) {
    // `values` must be no longer than the slots set by SetResultNames, as std::copy writes without
    // checking.
    std::copy(values.begin(), values.end(), values_.begin());
    attributesBuilt_ = false;  // new attributes on the next request: handed-out ones never change
}

}  // namespace mivo
