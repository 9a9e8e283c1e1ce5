#pragma once

#include <QObject>

class QLocalServer;

namespace mivo::studio {

/// Listens on the user's close channel of MivoStudio, so that the output viewer can ask this
/// program to close before it replaces the result database. A close request emits
/// CloseRequested; the socket goes away with the listener.
class TCloseRequestListener : public QObject {
    Q_OBJECT
  public:
    explicit TCloseRequestListener(QObject* parent = nullptr);
    ~TCloseRequestListener() override;
    /// Whether the channel is open (false when the channel folder cannot be used).
    bool IsListening() const;

  signals:
    void CloseRequested();

  private:
    QLocalServer* server_ = nullptr;
};

}  // namespace mivo::studio
