/*
 * Edits a TProjectProperties object in a tool-window dialog. Each typed change goes straight into
 * the object, so the form keeps no copy of its own. Whether the fields can be edited and whether
 * Cancel shows are read from the object once, in the constructor. OK closes the dialog only when
 * the object's ConfirmOK agrees. TQtProjectPropertiesDialog shows the form modally and reports
 * whether it was accepted.
 */
#include "mivo2010/ProjectPropertiesForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mivo {

TProjectPropertiesForm::TProjectPropertiesForm(TProjectProperties& properties, QWidget* parent)
    : QDialog(parent, Qt::Tool), properties_(properties) {
    setObjectName("ProjectPropertiesForm");
    setWindowTitle("Project properties");
    setMinimumSize(300, 275);
    resize(380, 320);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    // The fields get their text before any signal is connected, so filling them writes nothing
    // back.
    name_ = new QLineEdit(QString::fromStdString(properties.GetName()), this);
    name_->setObjectName("edtName");
    form->addRow("Name", name_);
    owner_ = new QLineEdit(QString::fromStdString(properties.GetOwner()), this);
    owner_->setObjectName("edtOwner");
    form->addRow("Owner", owner_);
    creationDate_ = new QLineEdit(QString::fromStdString(properties.GetCreationDateText()), this);
    creationDate_->setReadOnly(true);
    form->addRow("Creation date", creationDate_);
    description_ = new QPlainTextEdit(QString::fromStdString(properties.GetDescription()), this);
    description_->setObjectName("mmDescription");
    form->addRow("Description", description_);
    projectId_ = new QLineEdit(QString::fromStdString(properties.GetProjectID()), this);
    projectId_->setReadOnly(true);
    projectId_->setVisible(false);
    layout->addLayout(form, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    ok_ = new QPushButton("&OK", this);
    ok_->setDefault(true);
    cancel_ = new QPushButton("&Cancel", this);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);

    const bool editable = properties.IsEditable();
    name_->setReadOnly(!editable);
    owner_->setReadOnly(!editable);
    description_->setReadOnly(!editable);
    cancel_->setVisible(properties.IsCancelVisible());

    // textEdited fires only for user typing, so a read-only field never writes. Cancel does not
    // take back edits already written into properties_.
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& t) { properties_.SetName(t.toStdString()); });
    connect(owner_, &QLineEdit::textEdited, this,
            [this](const QString& t) { properties_.SetOwner(t.toStdString()); });
    // textChanged also fires on programmatic changes, so the read-only check keeps a view-only
    // form from writing the description.
    connect(description_, &QPlainTextEdit::textChanged, this, [this] {
        if (!description_->isReadOnly())
            properties_.SetDescription(description_->toPlainText().toStdString());
    });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// When ConfirmOK returns false the dialog stays open with its edits.
void TProjectPropertiesForm::accept() {
    if (properties_.ConfirmOK())
        QDialog::accept();
}

bool TQtProjectPropertiesDialog::Execute(TProjectProperties& properties) {
    TProjectPropertiesForm form(properties, parent_);
    // Returns true only for OK accepted by ConfirmOK; Cancel and closing the window return false.
    return form.exec() == QDialog::Accepted;
}

}  // namespace mivo
