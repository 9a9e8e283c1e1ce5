#pragma once

#include <memory>

#include "studio/core/ReportDocument.h"
#include "studio/gui/fraAbstractView.h"

class QTextBrowser;

namespace mivo::studio {

/// The distribution report: the HTML page in a browser; copy and save as text, CSV or HTML.
class TfraReport : public TfraAbstractView {
    Q_OBJECT
  public:
    explicit TfraReport(QWidget* parent = nullptr);
    void SetResultSet(TResultSet* set) override;
    void Refresh() override;
    QImage GetImage() override;
    void CopyToClipboard() override;
    void Print(QPrinter& printer) override;
    void SaveToFile(const QString& fileName) override;
    std::string SaveFilter() const override { return TReportDocument::kSaveFilter; }
    QString DefaultExtension() const override { return "csv"; }
    QTextBrowser* Browser() const { return browser_; }
    TReportDocument* Document() const { return document_.get(); }

  private:
    QTextBrowser* browser_;
    std::unique_ptr<TReportDocument> document_;
};

}  // namespace mivo::studio
