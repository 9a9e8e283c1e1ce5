/*
 * Builds the "Case selectie" dialog, which holds one case selection frame above Ok and Cancel
 * buttons. Execute fills the frame from the facilitator's active project, runs the dialog modally
 * and returns the chosen case, or null.
 */
#include "mivo2010/CaseSelectionForm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/project/ProjectFacilitator.h"
#include "mivo2010/CaseSelectionFrame.h"

namespace mivo {

TCaseSelectionForm::TCaseSelectionForm(QWidget* parent) : QDialog(parent) {
    setObjectName("CaseSelectionForm");
    setWindowTitle("Case selectie");
    setMinimumSize(300, 300);
    resize(420, 380);
    auto* layout = new QVBoxLayout(this);
    frame_ = new TCaseSelectionFrame(this);
    layout->addWidget(frame_, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* ok = new QPushButton("&Ok", this);
    ok->setObjectName("btnOk");
    auto* cancel = new QPushButton("&Cancel", this);
    cancel->setObjectName("btnCancel");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

Ref<IProjectCase> TQtCaseSelectionDialog::Execute(const Ref<IProjectFacilitator>& facilitator) {
    TCaseSelectionForm form(parent_);
    // A null facilitator leaves the list without a project, replacing whatever the frame's
    // constructor loaded.
    form.Frame()->RefreshCases(facilitator ? facilitator->GetActiveProject() : nullptr);
    // Cancel, closing the window or any other non-accepted result returns null.
    if (form.exec() != QDialog::Accepted)
        return nullptr;
    // Null unless exactly one row is selected.
    return form.Frame()->GetSelectedCase();
}

}  // namespace mivo
