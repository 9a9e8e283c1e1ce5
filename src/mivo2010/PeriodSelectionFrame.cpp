/*
 * Keeps a case's evaluation period in step with two year lists filled from the same ";"-separated
 * text. Both lists hold the same years in the same order, so one list's index can be copied to the
 * other. The user's picks go through FromChanged or UntilChanged, which keep start at or before
 * end and then write both years into the held period. loading_ makes those handlers return early
 * during SetYears and SetPeriod. modified_ records that the period was changed since it was last
 * set or fetched.
 */
#include "mivo2010/PeriodSelectionFrame.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include "common/TextUtils.h"
#include "core/framework/AspectIntf.h"

namespace mivo {

TPeriodSelectionFrame::TPeriodSelectionFrame(QWidget* parent) : QGroupBox("Evaluation period", parent) {
    setObjectName("PeriodSelectionFrame");
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(new QLabel("from:", this));
    from_ = new QComboBox(this);
    from_->setObjectName("cbFrom");
    layout->addWidget(from_);
    layout->addSpacing(12);
    layout->addWidget(new QLabel("until:", this));
    until_ = new QComboBox(this);
    until_->setObjectName("cbUntil");
    layout->addWidget(until_);
    layout->addStretch(1);
    connect(from_, &QComboBox::activated, this, [this] { FromChanged(); });
    connect(until_, &QComboBox::activated, this, [this] { UntilChanged(); });
}

void TPeriodSelectionFrame::SetYears(const std::string& years) {
    loading_ = true;
    from_->clear();
    until_->clear();
    // Empty entries are skipped: "2010; ;2012;" gives the two years 2010 and 2012 in both lists.
    for (const auto& year : SplitString(years, ';')) {
        auto text = Trim(year);
        if (text.empty())
            continue;
        from_->addItem(QString::fromStdString(text));
        until_->addItem(QString::fromStdString(text));
    }
    loading_ = false;
}

void TPeriodSelectionFrame::SetEnabled(bool enabled) {
    from_->setEnabled(enabled);
    until_->setEnabled(enabled);
}

// Selects the first year in each list and clears modified_, without writing anything into the held
// period.
void TPeriodSelectionFrame::ResetYears() {
    modified_ = false;
    if (from_->count() > 0)
        from_->setCurrentIndex(0);
    if (until_->count() > 0)
        until_->setCurrentIndex(0);
}

void TPeriodSelectionFrame::SetPeriod(const Ref<IPeriod>& period) {
    period_ = period;
    loading_ = true;
    if (period) {
        // findText gives -1 when the period's year is not in the list; that case is dealt with
        // below.
        from_->setCurrentIndex(from_->findText(QString::number(period->GetStartYear())));
        until_->setCurrentIndex(until_->findText(QString::number(period->GetEndYear())));
    } else {
        from_->setCurrentIndex(from_->count() > 0 ? 0 : -1);
        until_->setCurrentIndex(until_->count() > 0 ? 0 : -1);
    }
    loading_ = false;
    modified_ = false;
    // A year the usage database does not hold: the first year it does.
    if (from_->currentIndex() < 0 && from_->count() > 0) {
        from_->setCurrentIndex(0);
        FromChanged();
    }
    if (until_->currentIndex() < 0 && until_->count() > 0) {
        until_->setCurrentIndex(0);
        UntilChanged();
    }
}

void TPeriodSelectionFrame::FromChanged() {
    if (loading_)
        return;
    // Picking from 2012 while until shows 2010 moves until to the same index, giving 2012–2012.
    // Empty text converts to 0.
    if (from_->currentText().toInt() > until_->currentText().toInt() && from_->currentIndex() >= 0)
        until_->setCurrentIndex(from_->currentIndex());
    StorePeriod();
}

void TPeriodSelectionFrame::UntilChanged() {
    if (loading_)
        return;
    if (until_->currentText().toInt() < from_->currentText().toInt() && until_->currentIndex() >= 0)
        from_->setCurrentIndex(until_->currentIndex());
    StorePeriod();
}

// The years go into the period as soon as they are picked; a list with no selection leaves that
// year alone.
void TPeriodSelectionFrame::StorePeriod() {
    if (period_) {
        if (!from_->currentText().isEmpty())
            period_->SetStartYear(from_->currentText().toInt());
        if (!until_->currentText().isEmpty())
            period_->SetEndYear(until_->currentText().toInt());
    }
    modified_ = true;
}

// Writes the years again only when modified, so a period set since the last pick comes back
// unchanged; modified_ is cleared in both cases.
Ref<IPeriod> TPeriodSelectionFrame::GetPeriod() {
    if (modified_ && period_) {
        if (!from_->currentText().isEmpty())
            period_->SetStartYear(from_->currentText().toInt());
        if (!until_->currentText().isEmpty())
            period_->SetEndYear(until_->currentText().toInt());
    }
    modified_ = false;
    return period_;
}

}  // namespace mivo
