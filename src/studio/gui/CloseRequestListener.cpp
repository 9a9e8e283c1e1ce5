/*
 * Opens a local socket named from this program's name and process id and answers close requests on
 * it: a connection whose data holds the close request gets the closing answer and raises
 * CloseRequested. The server is a child of the listener and is closed in the listener's
 * destructor.
 */
#include "studio/gui/CloseRequestListener.h"

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>

#include "common/InstanceChannel.h"

namespace mivo::studio {

TCloseRequestListener::TCloseRequestListener(QObject* parent) : QObject(parent) {
    const std::string path = TInstanceChannel::SocketPath("MivoStudio", static_cast<int>(::getpid()));
    // With no usable path no server is created, and IsListening then reports false.
    if (path.empty())
        return;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left behind under the same name would make listen fail, so it is removed first.
    QLocalServer::removeServer(QString::fromStdString(path));
    if (!server_->listen(QString::fromStdString(path)))
        return;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        // Takes every queued connection in one go, since one signal may stand for several.
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Each chunk read is searched for the close request with surrounding whitespace
                // trimmed, so the request matches with or without a line end.
                if (socket->readAll().contains(QByteArray(TInstanceChannel::kCloseRequest).trimmed())) {
                    socket->write(TInstanceChannel::kClosingAnswer);
                    socket->flush();
                    emit CloseRequested();
                }
            });
            // Each socket is freed once its peer disconnects.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

TCloseRequestListener::~TCloseRequestListener() {
    if (server_)
        server_->close();  // removes the socket file
}

bool TCloseRequestListener::IsListening() const {
    return server_ && server_->isListening();
}

}  // namespace mivo::studio
