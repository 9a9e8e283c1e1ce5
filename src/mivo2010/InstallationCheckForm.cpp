/*
 * Runs the installation check on a folder while the dialog is being built, so the result is ready
 * when it opens. A label gives the error and warning counts, and an unwrapped fixed-width editor
 * holds the full report. A check that throws a std::exception leaves a fixed summary and the
 * exception's message in their place.
 */
#include "mivo2010/InstallationCheckForm.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "common/Error.h"
#include "core/dataimport/InstallationCheck.h"

namespace mivo {

TInstallationCheckForm::TInstallationCheckForm(const QString& folder, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Check of the installation " + folder);
    setObjectName("InstallationCheckForm");
    resize(760, 520);
    auto* layout = new QVBoxLayout(this);
    summary_ = new QLabel(this);
    summary_->setWordWrap(true);
    layout->addWidget(summary_);
    report_ = new QPlainTextEdit(this);
    report_->setReadOnly(true);
    report_->setLineWrapMode(QPlainTextEdit::NoWrap);
    report_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(report_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The check runs on the interface thread, so the wait cursor marks the pause. It is restored
    // after both the normal and the catch path.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const TValidationReport report = CheckInstallation(folder.toStdString());
        const int errors = report.Errors(), warnings = report.Warnings();
        // Which wording is used depends only on the error count. For example, 0 errors and 2
        // warnings gives the "can run" line with 2, while 1 error gives the "cannot run yet" line
        // with both counts.
        summary_->setText(errors == 0
                              ? QString("The installation can run: %1 warning(s).").arg(warnings)
                              : QString("The installation cannot run yet: %1 error(s), %2 warning(s).")
                                    .arg(errors)
                                    .arg(warnings));
        report_->setPlainText(QString::fromStdString(report.Text()));
    } catch (const std::exception& e) {
        summary_->setText("The check could not be made.");
        report_->setPlainText(QString::fromStdString(e.what()));
    }
    QApplication::restoreOverrideCursor();
}

QString TInstallationCheckForm::Summary() const {
    return summary_->text();
}

QString TInstallationCheckForm::ReportText() const {
    return report_->toPlainText();
}

}  // namespace mivo
