#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>

// A small HTTP server on the loopback address for tests: every request gets the answer that
// respond() gives for its path; requests are recorded.
class LoopbackHttpServer : public QObject
{
public:
    struct Answer
    {
        QByteArray head; // status line and header lines, without the blank line
        QByteArray body;
        qint64 streamBytes = 0; // further body bytes ("x"), written as the client reads them
        bool silent = false;    // accept the connection and never answer
    };

    static Answer Page(const QByteArray& body, const QByteArray& contentType = "text/plain")
    {
        return {"HTTP/1.1 200 OK\r\nContent-Type: " + contentType +
                    "\r\nContent-Length: " + QByteArray::number(body.size()),
                body};
    }
    // extra is appended straight after the Content-Length value, so each extra header must begin
    // with \r\n.
    static Answer Status(int code, const QByteArray& reason, const QByteArray& extra = {})
    {
        const QByteArray body = "<html>" + reason + "</html>";
        return {"HTTP/1.1 " + QByteArray::number(code) + ' ' + reason +
                    "\r\nContent-Type: text/html\r\nContent-Length: " +
                    QByteArray::number(body.size()) + extra,
                body};
    }

    std::function<Answer(const QByteArray& path)> respond;
    QList<QByteArray> requests; // request heads
    int connections = 0;
    qint64 bytesSent = 0;

    LoopbackHttpServer()
    {
        // No port is given, so the system picks a free one; port() reports it.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnRead(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }
    void close() { m_server.close(); }

private:
    void OnRead(QTcpSocket* socket)
    {
        // Bytes build up per socket until the head is complete; any request body is never read.
        QByteArray& pending = m_pending[socket];
        pending += socket->readAll();
        const qsizetype end = pending.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = pending.left(end);
        m_pending.remove(socket);
        requests.append(head);
        // The second space-separated word of the request line, for example "/a?b" from "GET /a?b
        // HTTP/1.1"; it is empty if there is no such word.
        const QByteArray path = head.split(' ').value(1);
        const Answer answer = respond ? respond(path) : Status(404, "Not Found");
        // A silent answer records the request but writes nothing and leaves the connection open.
        if (answer.silent)
            return;
        Write(socket, answer.head + "\r\nConnection: close\r\n\r\n" + answer.body);
        if (answer.streamBytes <= 0) {
            socket->disconnectFromHost();
            return;
        }
        // The remaining count is shared, so each bytesWritten call sees what the previous call
        // left.
        auto remaining = std::make_shared<qint64>(answer.streamBytes);
        auto more = [this, socket, remaining] {
            const QByteArray chunk(64 * 1024, 'x');
            // The loop writes 64 KiB pieces while less than 256 KiB is queued, so the client's
            // reading pace drives the stream. For example, 100 KiB goes out as 64 KiB and then 36
            // KiB.
            while (*remaining > 0 && socket->bytesToWrite() < 256 * 1024 &&
                   socket->state() == QAbstractSocket::ConnectedState) {
                const qint64 n = qMin<qint64>(chunk.size(), *remaining);
                Write(socket, chunk.left(n));
                *remaining -= n;
            }
            // The socket disconnects only once every streamed byte has been queued.
            if (*remaining == 0)
                socket->disconnectFromHost();
        };
        connect(socket, &QTcpSocket::bytesWritten, this, more);
        more();
    }

    void Write(QTcpSocket* socket, const QByteArray& bytes)
    {
        // Counts bytes handed to the socket, headers included, not bytes the client has received.
        bytesSent += bytes.size();
        socket->write(bytes);
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_pending;
};
