#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace mivo {

/// The configuration file shown read-only, its path as caption, with OK.
class TIniFileForm : public QDialog {
    Q_OBJECT
  public:
    explicit TIniFileForm(const QString& fileName, QWidget* parent = nullptr);
    QString Text() const;

  private:
    QPlainTextEdit* text_;
};

}  // namespace mivo
