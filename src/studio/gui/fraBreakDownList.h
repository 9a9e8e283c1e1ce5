#pragma once

#include <string>

#include <QTreeWidget>

#include "studio/core/StringList.h"

namespace mivo::studio {

class TAggregatorProxy;

/// The break-down choice: one node per dimension, each with radio choices "none (lump all
/// together)" and the dimension's levels; exactly one choice per dimension is selected.
class TfraBreakDownList : public QTreeWidget {
    Q_OBJECT
  public:
    static constexpr const char* kNone = "***";

    explicit TfraBreakDownList(QWidget* parent = nullptr);
    /// One node per dimension of the proxy, "none" selected everywhere.
    void Build(TAggregatorProxy& proxy);
    int DimensionCount() const { return topLevelItemCount(); }
    std::string DimensionName(int dimension) const;
    void SetDimensionHidden(int dimension, bool hidden);
    bool DimensionHidden(int dimension) const;
    /// Shows "none" and only the levels after `level` in the dimension; hidden choices are
    /// deselected (falling back to "none").
    void ShowLevelsAfter(int dimension, const std::string& level);
    /// The visible level names of a dimension ("***" first).
    TStrings VisibleLevels(int dimension) const;
    /// Name of the selected choice ("***" for none).
    std::string SelectedLevel(int dimension) const;
    std::string SelectedCaption(int dimension) const;
    /// Selects a choice by level name; false when the dimension has no such visible level.
    bool Select(int dimension, const std::string& level);
    /// Entries level=caption of every shown dimension whose choice is not "none".
    TStrings GroupBy() const;

  private:
    void OnItemChanged(QTreeWidgetItem* item, int column);
    bool updating_ = false;
};

}  // namespace mivo::studio
