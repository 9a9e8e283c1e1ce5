#pragma once

#include <memory>

#include <QObject>
#include <QString>

class QLocalServer;
class QLockFile;

namespace mivo {

/// Keeps a program to one running instance per user: the first instance holds a lock file and
/// listens on a local socket; a later one finds the lock taken, asks the first over the socket to
/// bring its window forward, and ends. A lock left by a crashed instance is taken over.
class TSingleInstance : public QObject {
    Q_OBJECT
  public:
    /// `key` names the instance (the desktop programs use their program file's full path).
    explicit TSingleInstance(const QString& key, QObject* parent = nullptr);
    ~TSingleInstance() override;

    /// Tries to become the running instance; true when this is it (then it listens for others).
    bool TryRun();
    /// From a later instance: asks the running one to come forward; true when it answered.
    bool ActivateRunningInstance(int timeoutMs = 3000);
    bool IsRunningInstance() const { return running_; }

    /// The lock file and socket names derived from the key.
    QString LockFileName() const;
    QString ServerName() const;

    /// Brings a window forward: restores it when minimised, raises and activates it.
    static void BringToFront(class QWidget* window);

  signals:
    /// Another instance started and asks this one to come forward.
    void ActivationRequested();

  private:
    QString key_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    bool running_ = false;
};

}  // namespace mivo
