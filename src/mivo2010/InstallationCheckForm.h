#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace mivo {

/// Tools › Check Installation: the same check as `mivo check` over the data folder in use, its
/// summary and every problem, grouped as the command line shows them.
class TInstallationCheckForm : public QDialog {
  public:
    explicit TInstallationCheckForm(const QString& folder, QWidget* parent = nullptr);
    QString Summary() const;
    QString ReportText() const;

  private:
    QLabel* summary_;
    QPlainTextEdit* report_;
};

}  // namespace mivo
