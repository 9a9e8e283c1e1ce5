/*
 * Keeps one running instance per key. TryRun takes a lock file named after a digest of the key
 * and, once it holds that lock, listens on a local socket of the same name. A later instance whose
 * TryRun fails calls ActivateRunningInstance, which connects to that socket and writes an activate
 * line. The holder emits ActivationRequested for each connection that sends it. Both names come
 * from ServerName, so instances started with the same key meet at the same lock and socket, and
 * the destructor closes the server and releases the lock.
 */
#include "qtcommon/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

namespace mivo {

namespace {
const QByteArray kActivate = QByteArrayLiteral("activate\n");

// The runtime folder when the platform has one, else the temporary folder; the lock file lives
// there.
QString Folder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}
}  // namespace

TSingleInstance::TSingleInstance(const QString& key, QObject* parent) : QObject(parent), key_(key) {}

TSingleInstance::~TSingleInstance() {
    if (server_)
        server_->close();
    if (lock_)
        lock_->unlock();
}

QString TSingleInstance::ServerName() const {
    // Socket names are short: a digest of the key keeps them unique and within limits.
    const QByteArray digest =
        QCryptographicHash::hash(key_.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("mivo-") + QString::fromLatin1(digest);
}

QString TSingleInstance::LockFileName() const {
    return Folder() + QLatin1Char('/') + ServerName() + QStringLiteral(".lock");
}

bool TSingleInstance::TryRun() {
    // A second call on the running instance keeps the lock and server it already has.
    if (running_)
        return true;
    lock_ = std::make_unique<QLockFile>(LockFileName());
    lock_->setStaleLockTime(0);  // a lock whose process is gone is taken over at once
    // tryLock(0) does not wait, so a live holder makes this instance give up at once, and dropping
    // the lock object leaves the destructor nothing to unlock.
    if (!lock_->tryLock(0)) {
        lock_.reset();
        return false;
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(ServerName());  // a socket file left by a crashed instance
    server_->listen(ServerName());
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Matching the word without its line break accepts the message whatever follows
                // it; the socket is closed after its first read either way.
                if (socket->readAll().contains(kActivate.trimmed()))
                    emit ActivationRequested();
                socket->disconnectFromServer();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    running_ = true;
    return true;
}

bool TSingleInstance::ActivateRunningInstance(int timeoutMs) {
    // The running instance may still be starting; try again for a little while.
    const int step = 100;
    // With the default 3000 ms this makes up to 31 attempts, each waiting up to 100 ms to connect
    // and then sleeping 100 ms.
    for (int waited = 0; waited <= timeoutMs; waited += step) {
        QLocalSocket socket;
        socket.connectToServer(ServerName());
        if (socket.waitForConnected(step)) {
            socket.write(kActivate);
            // Once connected, the write may take the full timeout again.
            const bool written = socket.waitForBytesWritten(timeoutMs);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(step);
            return written;
        }
        QThread::msleep(step);
    }
    return false;
}

void TSingleInstance::BringToFront(QWidget* window) {
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace mivo
