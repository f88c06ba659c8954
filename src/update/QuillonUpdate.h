#pragma once

#include "update/QuillonNews.h"
#include "update/UpdateServer.h"

#include <QByteArrayView>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace folianto {

// The news and update check: fetches the control file from the maker's server,
// keeps a copy of it, and tells whether a newer program build and newer news
// exist. It never downloads or runs a program: a newer build is announced
// with the page where the user can get it.
//
// Run() is asynchronous: it returns at once and the run goes on in the event
// loop, reporting each status line, the progress of the transfer and, once,
// Finished(). Only HTTPS is spoken; a redirect to anything but HTTPS ends the
// run, and so does a control file larger than MaxControlFileSize.
class QuillonUpdate : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 MaxControlFileSize = 1 << 20;
    static constexpr int MaxRedirects = 5;
    static constexpr int TransferTimeoutMs = 30000;

    enum class Outcome {
        NotRun,
        Running,
        Completed,       // the control file was read
        Cancelled,
        InsecureAddress, // the server address is not HTTPS
        Unreachable,     // no connection, no secure connection, timeout
        BadStatus,       // the server answered with something else than 200
        RedirectRefused, // a redirect away from HTTPS
        TooLarge,
        Malformed,       // "Fehlerhafte Steuerdatei"
    };

    // `lastNewsVersion` is the news version the user has already seen.
    QuillonUpdate(UpdateServer server, QString localControlFile, int lastNewsVersion, int ownBuild,
        QObject* parent = nullptr);
    ~QuillonUpdate() override;

    // Forgets the news items and the redirect address.
    void Clear();
    // Reads a control file; false when it is none. On success the news
    // version, software version, redirect address and items replace the
    // previous ones, and the two flags are set.
    bool ParseControlFile(QByteArrayView text);

    void Run();
    // Ends a running transfer; the run then finishes as cancelled.
    void Cancel();
    bool IsRunning() const { return m_outcome == Outcome::Running; }
    Outcome outcome() const { return m_outcome; }
    bool Cancelled() const { return m_outcome == Outcome::Cancelled; }
    // Why the run failed, for the user; empty when it did not.
    QString FailureText() const { return m_failureText; }

    int Count() const { return static_cast<int>(m_news.size()); }
    const QuillonNews& Item(int index) const { return m_news.at(static_cast<std::size_t>(index)); }
    const std::vector<QuillonNews>& News() const { return m_news; }

    QString BaseAddress() const { return m_server.baseAddress; }
    QString LocalControlFile() const { return m_localControlFile; }
    // Base address + the file name of the local control file.
    QUrl ControlFileAddress() const;
    int NewsVersion() const { return m_newsVersion; }
    int SoftwareVersion() const { return m_softwareVersion; }
    int OwnBuild() const { return m_ownBuild; }
    int LastNewsVersion() const { return m_lastNewsVersion; }
    bool UpdateAvailable() const { return m_updateAvailable; }
    // 0 none, 1 newer news found, 2 news shown.
    int NewsState() const { return m_newsState; }
    void SetNewsState(int state) { m_newsState = state; }
    // The control file's redirect when it is an HTTPS address; else empty.
    QString RedirectAddress() const { return m_redirectAddress; }
    // Where a newer build is offered: the control file's redirect address
    // when that is an HTTPS address, else the configured download page.
    QString DownloadPage() const;

signals:
    void Status(const QString& line);
    void WorkBegin(qint64 maximum);
    void Work(qint64 position);
    void WorkEnd();
    void Finished();

private:
    void startRequest(const QUrl& address);
    void onMetaData();
    void onReadyRead();
    void onReplyFinished();
    void followRedirect(QNetworkReply& reply);
    void endWork();
    void handleControlFile(const QByteArray& text);
    void finish(Outcome outcome, const QString& failureText = {});
    void status(const QString& line);

    UpdateServer m_server;
    QString m_localControlFile;
    int m_lastNewsVersion = 0;
    int m_ownBuild = 0;
    std::vector<QuillonNews> m_news;
    int m_newsVersion = 0;
    int m_softwareVersion = 0;
    bool m_updateAvailable = false;
    int m_newsState = 0;
    QString m_redirectAddress;

    std::unique_ptr<QNetworkAccessManager> m_network;
    QPointer<QNetworkReply> m_reply;
    Outcome m_outcome = Outcome::NotRun;
    QString m_failureText;
    bool m_cancelRequested = false;
    bool m_workBegun = false;
    bool m_tooLarge = false;
    int m_redirects = 0;
    QByteArray m_body;
};

}
