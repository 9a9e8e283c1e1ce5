#pragma once

#include <QDialog>

#include "core/project/CaseSelectionDialog.h"

namespace mivo {

class TCaseSelectionFrame;

/// "Case selectie": the case selection frame with Ok and Cancel.
class TCaseSelectionForm : public QDialog {
    Q_OBJECT
  public:
    explicit TCaseSelectionForm(QWidget* parent = nullptr);
    TCaseSelectionFrame* Frame() const { return frame_; }

  private:
    TCaseSelectionFrame* frame_;
};

/// The window behind the facilitator's case selection dialog.
class TQtCaseSelectionDialog : public virtual ICaseSelectionDialog {
  public:
    explicit TQtCaseSelectionDialog(QWidget* parent) : parent_(parent) {}
    Ref<IProjectCase> Execute(const Ref<IProjectFacilitator>& facilitator) override;

  private:
    QWidget* parent_;
};

}  // namespace mivo
