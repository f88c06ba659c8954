#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QLocalServer;

namespace folianto {

// How a second start hands its files to the program that runs already: the
// running program listens on a local socket beside its single-instance lock
// (in the user's runtime folder, which only the user may enter), the second
// start connects, writes the files' absolute paths and ends. Only paths travel;
// what they name is checked by whoever opens them.
class InstanceChannel : public QObject
{
    Q_OBJECT
public:
    // At most this many files and bytes are taken from one start.
    static constexpr int MaxFiles = 64;
    static constexpr qint64 MaxMessageBytes = 256 * 1024;

    explicit InstanceChannel(QString socketPath, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // Starts listening; a socket left behind by a program that crashed is
    // removed first (the caller holds the single-instance lock, so no other
    // program owns it). False when the socket cannot be made.
    bool Listen();

    // The second start's side: delivers the files to the running program.
    // Waits up to `timeoutMs` for it to listen (it may be starting itself).
    // True once the running program has confirmed their receipt.
    static bool Send(const QString& socketPath, const QStringList& files, int timeoutMs = 5000);

    // The message on the wire: a first line naming the channel, then one
    // absolute path per line, UTF-8, and an empty line at the end. Decode gives
    // nothing for anything else; paths with a line break cannot travel and are left out.
    static QByteArray Encode(const QStringList& files);
    static std::optional<QStringList> Decode(const QByteArray& message);

signals:
    // Files handed over by a second start, in the order given.
    void filesReceived(const QStringList& files);

private:
    void acceptConnections();

    QString m_socketPath;
    QLocalServer* m_server = nullptr;
};

}
