#pragma once

// A small HTTPS server for tests: it listens on 127.0.0.1 only, with a
// self-signed certificate made for the test run by the openssl program, and
// answers GET requests from a table of paths. A path that is not in the
// table gets 404. Nothing leaves the machine.

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace folianto::testing {

// A certificate for 127.0.0.1 with its key, made once per test program.
struct TestCertificate
{
    QSslCertificate certificate;
    QSslKey key;
    QString certificateFile;
    bool valid() const { return !certificate.isNull() && !key.isNull(); }
};

inline const TestCertificate& LocalTestCertificate()
{
    static QTemporaryDir dir;
    static const TestCertificate made = [] {
        TestCertificate result;
        const QString certFile = dir.filePath(QStringLiteral("cert.pem"));
        const QString keyFile = dir.filePath(QStringLiteral("key.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
            { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                QStringLiteral("-keyout"), keyFile, QStringLiteral("-out"), certFile, QStringLiteral("-days"),
                QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1") });
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            return result;
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certFile, QSsl::Pem);
        QFile key(keyFile);
        if (certificates.isEmpty() || !key.open(QIODevice::ReadOnly))
            return result;
        result.certificate = certificates.first();
        result.key = QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem);
        result.certificateFile = certFile;
        return result;
    }();
    return made;
}

class LocalHttpsServer
{
public:
    struct Response
    {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        // Announce this length but send only `body`, then wait: the client
        // is in the middle of a transfer until it gives up.
        qint64 announcedLength = -1;
    };

    LocalHttpsServer()
    {
        const TestCertificate& certificate = LocalTestCertificate();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate.certificate);
        configuration.setPrivateKey(certificate.key);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(configuration);
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, [this] { acceptAll(); });
    }

    bool Start() { return LocalTestCertificate().valid() && m_server.listen(QHostAddress::LocalHost, 0); }
    quint16 Port() const { return m_server.serverPort(); }
    // "https://127.0.0.1:PORT" + path.
    QString Url(const QString& path) const
    {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(Port()).arg(path);
    }

    void Route(const QByteArray& path, Response response) { m_routes.insert(path, std::move(response)); }
    // GET requests seen for a path.
    int Requests(const QByteArray& path) const { return m_requests.value(path); }
    int AllRequests() const
    {
        int count = 0;
        for (int n : m_requests)
            count += n;
        return count;
    }

private:
    void acceptAll()
    {
        while (m_server.hasPendingConnections()) {
            auto* socket = qobject_cast<QSslSocket*>(m_server.nextPendingConnection());
            if (!socket)
                continue;
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                // Requests of tests are small; anything else is cut off.
                if (buffer->size() > 65536) {
                    socket->abort();
                    return;
                }
                // Connections are kept alive: one request after the other.
                for (qsizetype end = buffer->indexOf("\r\n\r\n"); end >= 0; end = buffer->indexOf("\r\n\r\n")) {
                    const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
                    buffer->remove(0, end + 4);
                    answer(*socket, requestLine.size() >= 2 ? requestLine.at(1) : QByteArray());
                }
            });
            QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void answer(QSslSocket& socket, const QByteArray& path)
    {
        m_requests[path] += 1;
        Response response;
        if (const auto found = m_routes.constFind(path); found != m_routes.constEnd())
            response = *found;
        else
            response = Response { 404, "nicht gefunden", {}, -1 };
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Test\r\n";
        const qint64 length = response.announcedLength >= 0 ? response.announcedLength : response.body.size();
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
        for (const auto& [name, value] : response.headers)
            head += name + ": " + value + "\r\n";
        head += "\r\n";
        socket.write(head + response.body);
    }

    QSslServer m_server;
    QHash<QByteArray, Response> m_routes;
    QHash<QByteArray, int> m_requests;
};

// Runs the event loop until `done` holds; false when it did not within the
// limit (a hang must not stop the test program).
inline bool WaitUntil(const std::function<bool()>& done, int limitMs = 20000)
{
    const QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

}
