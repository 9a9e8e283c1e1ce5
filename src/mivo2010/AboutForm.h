#pragma once

#include <QDialog>

namespace mivo {

/// "About": the program picture, "MIVO 2010", the version text and the maker, with OK.
class TAboutForm : public QDialog {
    Q_OBJECT
  public:
    explicit TAboutForm(QWidget* parent = nullptr);
};

}  // namespace mivo
