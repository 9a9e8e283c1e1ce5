#pragma once

#include <memory>
#include <string>
#include <vector>

#include "studio/core/ResultSet.h"

namespace mivo::studio {

/// One node of a result set's attribute tree: a group value under its parent's value.
struct TAttributeNode {
    std::string Caption;      ///< display value (the area name for area codes)
    std::string FieldName;    ///< group column; "" for the root
    std::string DisplayName;  ///< the column's caption; "scope" for the root
    std::string Value;        ///< raw value
    int ColumnIndex = -1;
    TAttributeNode* Parent = nullptr;
    std::vector<std::unique_ptr<TAttributeNode>> Children;
};

/// The tree of a result set's group values with which a view narrows itself to one group or
/// subgroup: the root "all records", below it the values of the first group column, below each of
/// those the values of the second found with it, and so on.
class TAttributeTree {
  public:
    TAttributeTree();
    /// Rebuilds the tree from every row of the result table (its state is kept).
    void Build(TResultSet& set);
    TAttributeNode& Root() { return *root_; }
    const TAttributeNode& Root() const { return *root_; }
    /// "(field = 'value') and (field2 = 'value2')" for the nodes from the root to `node` (quotes in a
    /// value doubled); "" for the root.
    static std::string FilterOf(const TAttributeNode& node);
    /// "display = \"caption\" and ..." for the nodes below the root down to `node`; "" for the root.
    static std::string PathText(const TAttributeNode& node);
    /// Narrows the result table to the node's group (filter on), or shows all rows for the root.
    static void ApplyFilter(TResultSet& set, const TAttributeNode& node);

  private:
    std::unique_ptr<TAttributeNode> root_;
};

}  // namespace mivo::studio
