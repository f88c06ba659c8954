/*
 * Carries file paths from a second program start to the running one over a QLocalSocket. The
 * running side calls Listen, collects each connection's bytes until the end marker, decodes them,
 * answers with the receipt and emits filesReceived later through the event loop. The second start
 * calls Send, which retries the connection until the deadline, writes Encode's message and
 * succeeds only on the exact receipt.
 */
#include "app/InstanceChannel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace folianto {

namespace {

// Its own trailing line break ends the first line of every message, and Decode relies on that.
const QByteArray Greeting = QByteArrayLiteral("FOLIANTO-OPEN 1\n");
const QByteArray Receipt = QByteArrayLiteral("OK\n");
const QByteArray End = QByteArrayLiteral("\n\n");

}

InstanceChannel::InstanceChannel(QString socketPath, QObject* parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
{
}

InstanceChannel::~InstanceChannel() = default;

bool InstanceChannel::Listen()
{
    // A second call reports the existing server's state instead of creating another server.
    if (m_server)
        return m_server->isListening();
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    // Restricts access to the socket to the current user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::acceptConnections);
    return m_server->listen(m_socketPath);
}

void InstanceChannel::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Whatever arrives is collected until the end marker; a sender that
        // says too much or speaks another language is cut off unheard.
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Partial input is kept on the socket itself as the dynamic property "received", so
            // each connection has its own buffer.
            QByteArray buffer = socket->property("received").toByteArray() + socket->readAll();
            // Until the greeting is complete, the buffer only has to be a prefix of it: "FOLI"
            // waits for more, while "HELLO" is cut off.
            const bool greeted = buffer.size() >= Greeting.size() ? buffer.startsWith(Greeting)
                                                                  : Greeting.startsWith(buffer);
            if (!greeted || buffer.size() > MaxMessageBytes) {
                socket->abort();
                return;
            }
            if (!buffer.endsWith(End)) {
                socket->setProperty("received", buffer);
                return;
            }
            socket->setProperty("received", QByteArray());
            const std::optional<QStringList> files = Decode(buffer);
            if (!files) {
                socket->abort();
                return;
            }
            socket->write(Receipt);
            socket->flush();
            socket->disconnectFromServer();
            // Opening files may show dialogs with event loops of their own:
            // that happens after this socket's business is done.
            if (!files->isEmpty())
                QMetaObject::invokeMethod(
                    this, [this, received = *files] { emit filesReceived(received); }, Qt::QueuedConnection);
        });
    }
}

QByteArray InstanceChannel::Encode(const QStringList& files)
{
    QByteArray message = Greeting;
    int count = 0;
    for (const QString& file : files) {
        // Empty paths and paths with a line break are skipped and do not count toward MaxFiles.
        if (file.contains(QLatin1Char('\n')) || file.contains(QLatin1Char('\r')) || file.isEmpty())
            continue;
        if (++count > MaxFiles)
            break;
        // Made absolute against the sender's working directory, which the running program does not
        // share.
        message += QFileInfo(file).absoluteFilePath().toUtf8() + '\n';
    }
    message += '\n';
    return message;
}

std::optional<QStringList> InstanceChannel::Decode(const QByteArray& message)
{
    if (!message.startsWith(Greeting) || !message.endsWith(End) || message.size() > MaxMessageBytes)
        return std::nullopt;
    // The greeting's own line break and the end marker's last one frame the paths.
    const QByteArray body = message.mid(Greeting.size(), message.size() - Greeting.size() - 1);
    QStringList files;
    // A greeting followed only by the end marker leaves an empty body, which decodes to an empty
    // list.
    if (body.isEmpty())
        return files;
    // chopped(1) drops the last path's line break: for the body "/a\n/b\n" the lines are "/a" and
    // "/b". An extra blank line yields an empty path and rejects the whole message.
    for (const QByteArray& line : body.chopped(1).split('\n')) {
        const QString path = QString::fromUtf8(line);
        if (path.isEmpty() || !QDir::isAbsolutePath(path) || files.size() >= MaxFiles)
            return std::nullopt;
        files.append(path);
    }
    return files;
}

bool InstanceChannel::Send(const QString& socketPath, const QStringList& files, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The running program may be starting too and not listen yet.
    for (;;) {
        socket.connectToServer(socketPath);
        // The wait is never below 1 ms, because a Qt wait given -1 would have no time limit.
        if (socket.waitForConnected(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1))))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    socket.write(Encode(files));
    if (!socket.waitForBytesWritten(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1))))
        return false;
    QByteArray answer;
    // Reads until a line break arrives or a wait fails; anything other than exactly "OK\n" counts
    // as failure.
    while (!answer.contains('\n')) {
        if (!socket.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1))))
            break;
        answer += socket.readAll();
    }
    return answer == Receipt;
}

}
