/*
 * Builds a fixed modal dialog with a styled text banner, the product name, the version text from
 * GetVersionText, a maker line and an OK button, all stacked vertically.
 */
#include "mivo2010/AboutForm.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "common/Version.h"

namespace mivo {

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("About");
    setObjectName("AboutForm");
    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setAlignment(Qt::AlignCenter);
    picture->setMinimumSize(260, 90);
    picture->setStyleSheet("background-color:#1f5f8b; color:white; font-size:22pt; font-weight:bold;");
    picture->setText("MIVO");
    layout->addWidget(picture);
    auto* product = new QLabel("MIVO 2010", this);
    product->setObjectName("lblProduct");
    product->setStyleSheet("font-size:14pt; font-weight:bold;");
    layout->addWidget(product);
    // The version text comes as a std::string, so it is converted for the label.
    auto* version = new QLabel(QString::fromStdString(GetVersionText()), this);
    version->setObjectName("lblVersion");
    layout->addWidget(version);
    auto* maker = new QLabel("Made by Pellandor", this);
    maker->setObjectName("lblMaker");
    layout->addWidget(maker);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // OK closes the dialog through accept, so exec returns Accepted.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

}  // namespace mivo
