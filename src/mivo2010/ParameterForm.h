#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace mivo {

/// "Model parameters": the parameters of the loaded reference data (name, value, unit, work
/// package, definition) with the values editable; "Save" writes them to the main reference
/// database, "Load defaults" shows the default values (saved only with "Save").
class TParameterForm : public QDialog {
    Q_OBJECT
  public:
    explicit TParameterForm(QWidget* parent = nullptr);

    /// Shows the domain manager's parameters (loading them for the active case when none are loaded).
    void Fill();
    /// Sets a value as typing it into the value cell does; false (after a message) for text that is
    /// not a number.
    bool SetValueText(int row, const QString& text);
    bool Save();
    /// Asks, then replaces the values shown by the defaults.
    void LoadDefaults();
    bool IsModified() const { return modified_; }
    QTableWidget* Grid() const { return grid_; }

    static constexpr int kValueColumn = 2;

  protected:
    void reject() override;

  private:
    void ShowValue(int row);

    QTableWidget* grid_;
    QLabel* status_;
    QPushButton* save_;
    bool modified_ = false;
    bool filling_ = false;
};

}  // namespace mivo
