/*
 * Builds the about dialog: a large product title, a link label that opens a local home page file
 * through the platform layer, the version line and a read-only two-column table of version
 * entries. The version texts come from the static helpers, which read GetVersionNumber and can be
 * called without showing the dialog.
 */
#include "outputviewer/gui/frmAbout.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/Format.h"
#include "common/Platform.h"
#include "common/SupportContact.h"
#include "common/Version.h"

namespace mivo {

std::string TfrmAbout::VersionLabel() {
    const auto v = GetVersionNumber();
    // For version 2.3.1 build 45 the label ends in "[Version: 2.3.1 - 45]".
    return Format("MivoOutputViewer [Version: %d.%d.%d - %d]", {v.Major, v.Minor, v.Release, v.Build});
}

std::vector<std::pair<std::string, std::string>> TfrmAbout::VersionEntries() {
    const auto v = GetVersionNumber();
    const std::string file = Format("%d.%d.%d.%d", {v.Major, v.Minor, v.Release, v.Build});
    const std::string product = Format("%d.%d.%d", {v.Major, v.Minor, v.Release});
    // The Comments entry is the support address constant prefixed with "Support: ".
    return {{"CompanyName", "Pellandor"},
            {"FileDescription", "Mivo Output Viewer"},
            {"FileVersion", file},
            {"InternalName", "MivoOutputViewer"},
            {"LegalCopyright", "Pellandor"},
            {"OriginalFilename", "MivoOutputViewer"},
            {"ProductName", "Mivo"},
            {"ProductVersion", product},
            {"Comments", std::string("Support: ") + kSupportEmailAddress}};
}

TfrmAbout::TfrmAbout(const std::string& homePage, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About"));
    setObjectName(QStringLiteral("frmAbout"));
    auto* layout = new QVBoxLayout(this);
    auto* product = new QLabel(QStringLiteral("Mivo Output Viewer"), this);
    QFont big = product->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    product->setFont(big);
    layout->addWidget(product);

    auto* link = new QLabel(QStringLiteral("<a href=\"home\">Pellandor home page</a>"), this);
    link->setObjectName(QStringLiteral("lblHomePage"));
    // The link's href is not used; activating it opens homePage, captured by value because the
    // lambda outlives the constructor's reference argument.
    connect(link, &QLabel::linkActivated, this, [homePage] { GetPlatform().OpenDocument(homePage); });
    layout->addWidget(link);

    auto* version = new QLabel(QString::fromStdString(VersionLabel()), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    layout->addWidget(version);

    const auto entries = VersionEntries();
    // One table row per entry; editing is off, row numbers hidden, the key column sized to its
    // texts and the value column stretched to fill the width.
    auto* grid = new QTableWidget(static_cast<int>(entries.size()), 2, this);
    grid->setObjectName(QStringLiteral("grdVersionInfo"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Key name"), QStringLiteral("Value")});
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
        grid->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(entries[row].first)));
        grid->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(entries[row].second)));
    }
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->resizeColumnToContents(0);
    layout->addWidget(grid);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(420, 380);
}

}  // namespace mivo
