#include "studio/gui/fraReport.h"

#include <QPainter>
#include <QPrinter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

namespace mivo::studio {

TfraReport::TfraReport(QWidget* parent) : TfraAbstractView(parent) {
    browser_ = new QTextBrowser(this);
    browser_->setOpenLinks(false);
    // The header of the last column has no cell below it; wrapping would squeeze it into a tall narrow
    // column.
    browser_->setLineWrapMode(QTextEdit::NoWrap);
    SetContent(browser_);
    // The report's table is wide: a narrower tree leaves it the room of the window.
    SetTreeWidth(150);
}

void TfraReport::SetResultSet(TResultSet* set) {
    TfraAbstractView::SetResultSet(set);
    document_ = set ? std::make_unique<TReportDocument>(*set) : nullptr;
}

void TfraReport::Refresh() {
    if (!document_)
        return;
    const std::string address = document_->Refresh();
    browser_->clearHistory();
    browser_->setSource(QUrl(QString::fromStdString(address)), QTextDocument::HtmlResource);
    browser_->reload();
}

QImage TfraReport::GetImage() {
    QTextDocument* doc = browser_->document();
    const QSize size(std::max(600, static_cast<int>(doc->idealWidth()) + 20),
                     std::max(200, static_cast<int>(doc->size().height()) + 20));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    doc->drawContents(&painter);
    return image;
}

void TfraReport::CopyToClipboard() {
    if (document_)
        document_->CopyToClipboard();
}

void TfraReport::Print(QPrinter& printer) {
    browser_->document()->print(&printer);
}

void TfraReport::SaveToFile(const QString& fileName) {
    if (document_)
        document_->SaveToFile(fileName.toStdString());
}

}  // namespace mivo::studio
