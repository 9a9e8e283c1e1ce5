#pragma once

#include <string>

#include <QGroupBox>

#include "core/framework/Interface.h"

class QComboBox;

namespace mivo {

class IPeriod;

/// "Evaluation period": the years "from:" and "until:" of a case. Picking a start after the end
/// (or an end before the start) moves the other list along, so the period never runs backwards.
class TPeriodSelectionFrame : public QGroupBox {
    Q_OBJECT
  public:
    explicit TPeriodSelectionFrame(QWidget* parent = nullptr);

    /// Writes the lists' years into the held period when they were changed.
    Ref<IPeriod> GetPeriod();
    void SetPeriod(const Ref<IPeriod>& period);
    bool GetModified() const { return modified_; }
    void ClearModified() { modified_ = false; }
    void SetEnabled(bool enabled);
    void ResetYears();
    /// Fills both lists with the years of the text, separated by ";".
    void SetYears(const std::string& years);
    /// The two change handlers (the case editor's Save runs them first).
    void FromChanged();
    void UntilChanged();

    QComboBox* FromList() const { return from_; }
    QComboBox* UntilList() const { return until_; }

  private:
    void StorePeriod();

    QComboBox* from_;
    QComboBox* until_;
    Ref<IPeriod> period_;
    bool modified_ = false;
    bool loading_ = false;
};

}  // namespace mivo
