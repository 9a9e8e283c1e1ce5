#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/framework/AggregatedDescriptive.h"
#include "core/framework/Interface.h"
#include "core/refdata/entities/Attribute.h"

namespace mivo {

class ICompound;
class ICompoundApplication;
class ICrop;
class IGridCell;

/// The issue messages a model collects (no duplicates, in the order first added).
using TMessageList = std::vector<std::string>;

/// One grid cell × application pair as the models read it. The treated area of this grid cell
/// travels with the pair, so pairs of one application can be computed at the same time.
/// The pair points to its objects and does not share them: the threads computing pairs of one
/// application would otherwise count references on the same objects for every pair, each taking the
/// counts' cache line from the other. Whoever makes a pair keeps its objects alive while it is used.
struct TModelPair {
    const ICompoundApplication* Application = nullptr;
    const ICrop* Crop = nullptr;
    const ICompound* Compound = nullptr;
    const IGridCell* GridCell = nullptr;
    double AreaTreatedPerGridcell_ha = 0;
};

/// The pair for the documented Execute arguments (it points to them, so it lives no longer than the
/// call): the treated area comes from the application.
TModelPair MakeModelPair(const Ref<ICompoundApplication>& application, const Ref<ICrop>& crop,
                         const Ref<ICompound>& compound, const Ref<IGridCell>& gridCell);

/// The base of the four indicator models: a model name, a descriptive aspect (name and description),
/// a message list and the result array. A model computes into fixed value slots whose names do not
/// change; the array of attributes is built from them when asked for, so a pair's Execute allocates
/// no attributes. One model object serves one thread at a time.
class TSimpleModel : public TAggregatedDescriptive {
  public:
    explicit TSimpleModel(std::string modelName) : modelName_(std::move(modelName)) {}

    const std::string& GetModelName() const { return modelName_; }
    void SetModelName(const std::string& name) { modelName_ = name; }
    /// Appends the text unless an identical text is already in the list.
    void AddMessage(const std::string& message);
    const TMessageList& GetMessages() const { return messages_; }
    void ClearMessages() { messages_.clear(); }

    /// The result attributes of the last Execute (or of SetResults), in order; elements may be null.
    const std::vector<Ref<IAttribute>>& Results() const;
    /// Replaces the result array.
    void ReplaceResults(std::vector<Ref<IAttribute>> results);
    /// The names and values of the last Execute's results, without building attributes (hot path of
    /// the output writer). The names are fixed per model.
    std::span<const std::string> ResultNames() const { return names_; }
    std::span<const double> ResultValues() const { return values_; }

  protected:
    /// Sets the fixed names of the result slots (once, in the constructor).
    void SetResultNames(std::span<const std::string> names);
    /// Publishes a computed set of values as the current results.
    void PublishResults(std::span<const double> values);

  private:
    std::string modelName_;
    TMessageList messages_;
    std::span<const std::string> names_;
    std::vector<double> values_;
    mutable std::vector<Ref<IAttribute>> attributes_;
    mutable bool attributesBuilt_ = true;
};

}  // namespace mivo
