#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QDialog>

namespace mivo {

/// The about box: product, the maker's home page, the version and the version entries.
class TfrmAbout : public QDialog {
    Q_OBJECT
  public:
    /// `homePage` is the local home page file opened by the link.
    TfrmAbout(const std::string& homePage, QWidget* parent = nullptr);

    /// "MivoOutputViewer [Version: 1.0.0 - 1]"
    static std::string VersionLabel();
    /// The "Key name" / "Value" entries of the program's version information.
    static std::vector<std::pair<std::string, std::string>> VersionEntries();
};

}  // namespace mivo
