#include "shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <memory>

namespace {

// A path is sent as UTF-8 ending in a zero byte, which no path contains; the receiver answers
// with one byte as soon as it has it.
constexpr char kEnd = '\0';
constexpr char kTaken = '1';
constexpr char kRefused = '0';
// Longer than any path; a sender that goes past it, or says nothing, is dropped.
constexpr qsizetype kLongestMessage = 64 * 1024;
constexpr int kReceiveTimeoutMs = 5000;

} // namespace

CSingleInstance::CSingleInstance(const QString& dataFolder, QObject* parent)
    : QObject(parent), m_strServer(ServerPath(dataFolder))
{}

QString CSingleInstance::ServerPath(const QString& dataFolder)
{
    const QByteArray key =
        QCryptographicHash::hash(QDir::cleanPath(dataFolder).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/dolvane-") + QString::fromLatin1(key) + QStringLiteral(".socket");
}

bool CSingleInstance::HandOver(const QString& path) const
{
    QLocalSocket socket;
    socket.connectToServer(m_strServer);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(path.toUtf8() + kEnd);
    if (!socket.waitForBytesWritten(2000))
        return false;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(kReceiveTimeoutMs))
            return false;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == kTaken;
}

bool CSingleInstance::Listen()
{
    // An instance that answers keeps receiving. A socket file nobody answers on was left by
    // one that ended without closing it, and is replaced.
    {
        QLocalSocket probe;
        probe.connectToServer(m_strServer);
        if (probe.waitForConnected(500))
            return false;
    }
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_strServer) &&
        !(QLocalServer::removeServer(m_strServer) && server->listen(m_strServer))) {
        delete server;
        return false;
    }
    m_pServer = server;
    connect(server, &QLocalServer::newConnection, this, &CSingleInstance::OnConnection);
    return true;
}

void CSingleInstance::OnConnection()
{
    while (QLocalSocket* socket = m_pServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kReceiveTimeoutMs, socket, [socket] { socket->abort(); });
        struct Message
        {
            QByteArray bytes;
            bool answered = false;
        };
        auto message = std::make_shared<Message>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, message] {
            if (message->answered)
                return;
            message->bytes.append(socket->readAll());
            const qsizetype end = message->bytes.indexOf(kEnd);
            if (end < 0) {
                if (message->bytes.size() > kLongestMessage)
                    socket->abort();
                return;
            }
            message->answered = true;
            const QString path = QString::fromUtf8(message->bytes.left(end));
            const bool taken = !path.isEmpty() && QDir::isAbsolutePath(path);
            socket->putChar(taken ? kTaken : kRefused);
            socket->flush();
            socket->disconnectFromServer();
            // Opened from the event loop, so the sender has its answer even while opening
            // asks the operator something.
            if (taken)
                QTimer::singleShot(0, this, [this, path] { emit fileReceived(path); });
        });
    }
}
