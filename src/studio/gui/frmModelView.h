#pragma once

#include <QWidget>

#include "studio/core/ResultSet.h"

namespace mivo::studio {

class TfraAbstractView;

/// Kinds of result view.
enum class TViewKind { Map, Report, Cumulative, Pie, TimeSeries };

/// The window "Mivo Model View" holding one result view; it frees itself (and its view) when closed.
class TfrmModelView : public QWidget {
    Q_OBJECT
  public:
    explicit TfrmModelView(QWidget* parent = nullptr);
    TfraAbstractView* View() const { return view_; }
    void SetView(TfraAbstractView* view);

  private:
    TfraAbstractView* view_ = nullptr;
};

/// A new view of that kind for the result set in a new host window, shown, with the attribute
/// tree built (which selects the root and draws the view). Failures close the window and are
/// raised to the caller.
TfrmModelView* ShowResult(TViewKind kind, TResultSet& set, QWidget* parent = nullptr);

}  // namespace mivo::studio
