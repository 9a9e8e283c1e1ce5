#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

class QLabel;

namespace mivo {

/// The borderless start-up window ("Opstarten ..."): the program picture and one status line,
/// repainted at once whenever the line changes.
class TStartupForm : public QWidget {
    Q_OBJECT
  public:
    explicit TStartupForm(QWidget* parent = nullptr);
    void SetStatus(const QString& text);
    QString Status() const;

  private:
    QLabel* status_;
};

/// One start-up step: the status message and the creation of a single instance (its class name
/// goes into the failure text).
struct TStartupStep {
    std::string Message;
    std::string ClassName;
    std::function<void()> Create;
};

/// The single instances in start-up order: data manager, domain manager, scheme manager, project
/// facilitator, case calculator, then the debug manager once per "-DEBUG" argument and once more.
std::vector<TStartupStep> StartupSteps(const std::vector<std::string>& arguments);

/// The text of the error that halts the program when a single instance cannot be created.
std::string StartupFailureText(const std::string& className, const std::string& error);

/// Runs the steps, showing each message on the form (when given); a failing step raises EMivoError
/// with StartupFailureText.
void RunStartupSteps(const std::vector<TStartupStep>& steps, TStartupForm* form);

}  // namespace mivo
