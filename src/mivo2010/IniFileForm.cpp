/*
 * Shows a file read-only in the system fixed-width font, with its bytes decoded as UTF-8. Text
 * returns exactly what the editor shows.
 */
#include "mivo2010/IniFileForm.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace mivo {

TIniFileForm::TIniFileForm(const QString& fileName, QWidget* parent) : QDialog(parent) {
    setWindowTitle(fileName);
    setObjectName("IniFileForm");
    resize(600, 500);
    auto* layout = new QVBoxLayout(this);
    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QFile file(fileName);
    // When the file can't be opened, the editor shows a notice with the path in place of the
    // contents.
    if (file.open(QIODevice::ReadOnly))
        text_->setPlainText(QString::fromUtf8(file.readAll()));
    else
        text_->setPlainText("The file cannot be read: " + fileName);
    layout->addWidget(text_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

QString TIniFileForm::Text() const {
    return text_->toPlainText();
}

}  // namespace mivo
