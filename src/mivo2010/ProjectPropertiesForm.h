#pragma once

#include <QDialog>

#include "core/project/ProjectPropertiesDialog.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace mivo {

/// "Project properties": Name, Owner, Creation date, Description (and the hidden Project ID) of a
/// project, editable in edit mode; OK refuses an empty name.
class TProjectPropertiesForm : public QDialog {
    Q_OBJECT
  public:
    TProjectPropertiesForm(TProjectProperties& properties, QWidget* parent = nullptr);

    QLineEdit* NameEdit() const { return name_; }
    QLineEdit* OwnerEdit() const { return owner_; }
    QPlainTextEdit* DescriptionEdit() const { return description_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

  public slots:
    void accept() override;

  private:
    TProjectProperties& properties_;
    QLineEdit* name_;
    QLineEdit* owner_;
    QLineEdit* creationDate_;
    QLineEdit* projectId_;
    QPlainTextEdit* description_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

/// The window behind the facilitator's project properties dialog.
class TQtProjectPropertiesDialog : public virtual IProjectPropertiesDialog {
  public:
    explicit TQtProjectPropertiesDialog(QWidget* parent) : parent_(parent) {}
    bool Execute(TProjectProperties& properties) override;

  private:
    QWidget* parent_;
};

}  // namespace mivo
