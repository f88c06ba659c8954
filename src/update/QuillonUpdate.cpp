/*
 * Runs the asynchronous news and update check against the server. Run() resets the per-run state
 * and, for an HTTPS address, calls startRequest(); the reply's signals then drive onMetaData,
 * onReadyRead and onReplyFinished. These collect the body under a size cap, send redirects through
 * followRedirect back into startRequest, and hand a 200 body to handleControlFile. Every path ends
 * in finish(), which records the outcome and emits Finished. Paths that may have emitted WorkBegin
 * call endWork first, so that WorkBegin is followed by a WorkEnd.
 */
#include "update/QuillonUpdate.h"

#include "app/Lookup.h"
#include "app/SafeFileWriter.h"
#include "app/Util.h"
#include "update/ControlFile.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

#include <utility>

namespace folianto {

namespace {

bool isHttps(const QUrl& url)
{
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && !url.host().isEmpty();
}

QString describeNetworkError(const QNetworkReply& reply)
{
    switch (reply.error()) {
    case QNetworkReply::HostNotFoundError:
        return LookupFormat("upd_host_not_found", QStringLiteral("Der Server %1 wurde nicht gefunden."),
            reply.url().host());
    case QNetworkReply::ConnectionRefusedError:
        return Lookup("upd_refused", QStringLiteral("Der Server hat die Verbindung abgelehnt."));
    case QNetworkReply::TimeoutError:
    // Aborts from Cancel() and from the size cap are caught earlier in onReplyFinished through
    // their flags, so here this error stands for the transfer timeout.
    case QNetworkReply::OperationCanceledError: // the transfer timeout
        return Lookup("upd_timeout", QStringLiteral("Der Server antwortet nicht."));
    case QNetworkReply::SslHandshakeFailedError:
        return LookupFormat("upd_tls",
            QStringLiteral("Eine sichere Verbindung zum Server war nicht möglich (%1)."), reply.errorString());
    default:
        return LookupFormat("upd_unreachable", QStringLiteral("Der Server konnte nicht erreicht werden (%1)."),
            reply.errorString());
    }
}

// The copy of the last control file received; the run does not depend on it.
void keepLocalCopy(const QString& path, const QByteArray& text)
{
    // An empty path means no copy is kept. The folder is created first. The result of saving is
    // not checked, because the run continues from the bytes in memory.
    if (path.isEmpty())
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    SaveFileSafely(path, text);
}

}

QuillonUpdate::QuillonUpdate(
    UpdateServer server, QString localControlFile, int lastNewsVersion, int ownBuild, QObject* parent)
    : QObject(parent)
    , m_server(std::move(server))
    , m_localControlFile(std::move(localControlFile))
    , m_lastNewsVersion(lastNewsVersion)
    , m_ownBuild(ownBuild)
{
}

QuillonUpdate::~QuillonUpdate()
{
    if (m_reply) {
        // Nobody listens any more: the transfer just stops.
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
    }
}

void QuillonUpdate::Clear()
{
    m_news.clear();
    m_redirectAddress.clear();
}

bool QuillonUpdate::ParseControlFile(QByteArrayView text)
{
    std::optional<ControlFileContent> content = ReadControlFile(text);
    if (!content)
        return false;
    // The old state is cleared only once the text is known to be a control file, so a text that is
    // not one keeps the previous news.
    Clear();
    m_news = std::move(content->news);
    m_newsVersion = content->newsVersion;
    m_softwareVersion = content->softwareVersion;
    // A redirect to anything but an HTTPS address is ignored as if absent: it
    // is never shown, offered or followed.
    m_redirectAddress = isHttps(QUrl(content->redirectAddress)) ? content->redirectAddress : QString();
    // Example: own build 410 and software version 412 set the flag; a missing software version
    // reads as 0 and never sets it for a positive build.
    m_updateAvailable = m_ownBuild < m_softwareVersion;
    // Newer news sets the state to 1; otherwise the state stays as it was, including a 2 that the
    // caller set.
    if (m_lastNewsVersion < m_newsVersion)
        m_newsState = 1;
    return true;
}

QUrl QuillonUpdate::ControlFileAddress() const
{
    // The file name is joined to the base address by plain string concatenation, so the base
    // address needs its own trailing slash.
    return QUrl(m_server.baseAddress + QFileInfo(m_localControlFile).fileName());
}

QString QuillonUpdate::DownloadPage() const
{
    return m_redirectAddress.isEmpty() ? m_server.downloadPage : m_redirectAddress;
}

void QuillonUpdate::status(const QString& line)
{
    emit Status(line);
}

void QuillonUpdate::Run()
{
    // A Run() call made while a run is under way is ignored.
    if (IsRunning())
        return;
    // Every per-run field is reset here, because the object can be run again after Finished.
    m_outcome = Outcome::Running;
    m_failureText.clear();
    m_cancelRequested = false;
    m_workBegun = false;
    m_redirects = 0;
    m_body.clear();
    status(Lookup("upd_searching", QStringLiteral("Der Server wird gesucht...")));

    const QUrl address = ControlFileAddress();
    if (!isHttps(address)) {
        const QString text = LookupFormat("upd_insecure_address",
            QStringLiteral("Die Adresse des Servers ist keine HTTPS-Adresse: %1"), address.toString());
        // Finished always arrives from the event loop, never inside Run().
        QMetaObject::invokeMethod(
            this, [this, text] { finish(Outcome::InsecureAddress, text); }, Qt::QueuedConnection);
        return;
    }
    startRequest(address);
}

// Redirects are followed here, one request at a time, rather than by the
// network layer: each target is checked before it is asked, and the count
// is ours (the network layer of Qt 6.4 loses a redirect that follows a redirect).
void QuillonUpdate::startRequest(const QUrl& address)
{
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(address);
    // With the manual policy a 3xx reply finishes with its status code, and onReplyFinished passes
    // it to followRedirect.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(TransferTimeoutMs);
    // Always going to the network bypasses any cache, so a fresh control file is fetched.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Folianto/%1").arg(VersionText(m_ownBuild)));
    if (!m_server.extraCaCertificates.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        // The extra CA certificates are added to the default set rather than replacing it.
        ssl.addCaCertificates(m_server.extraCaCertificates);
        request.setSslConfiguration(ssl);
    }
    // The body and the size flag belong to one request, so the request after a redirect starts
    // empty.
    m_body.clear();
    m_tooLarge = false;
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &QuillonUpdate::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &QuillonUpdate::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &QuillonUpdate::onReplyFinished);
}

void QuillonUpdate::Cancel()
{
    if (!IsRunning())
        return;
    m_cancelRequested = true;
    if (m_reply)
        m_reply->abort();
}

void QuillonUpdate::onMetaData()
{
    // Only a 200 answer is measured; the metadata of redirects and errors is ignored here.
    if (!m_reply || m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        return;
    // Without Content-Length the invalid value reads as 0, so the progress maximum is 0 and the
    // cap is left to onReadyRead. WorkBegin is emitted once per run, even across redirects,
    // because only endWork clears m_workBegun.
    const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (announced > MaxControlFileSize) {
        m_tooLarge = true;
        m_reply->abort();
        return;
    }
    if (!m_workBegun) {
        m_workBegun = true;
        emit WorkBegin(std::max<qint64>(announced, 0));
    }
}

// The body is taken as it arrives (progress signals of the network layer
// are held back and come too late to stop an oversized transfer).
void QuillonUpdate::onReadyRead()
{
    if (!m_reply)
        return;
    if (m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
        m_reply->skip(m_reply->bytesAvailable()); // a redirect's or error's page is of no use
        return;
    }
    // At most one byte past the cap is read: with 1048576 bytes held, only 1 more is read, and
    // 1048577 bytes are enough to tell that the file is too large without buffering the rest.
    m_body += m_reply->read(MaxControlFileSize + 1 - m_body.size());
    if (m_body.size() > MaxControlFileSize) {
        m_tooLarge = true;
        m_reply->abort();
        return;
    }
    if (m_workBegun)
        emit Work(m_body.size());
}

void QuillonUpdate::onReplyFinished()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    // m_reply is cleared first so that Cancel and the destructor no longer touch this reply.
    // deleteLater is used because the reply is still emitting finished.
    m_reply = nullptr;
    reply->deleteLater();

    // Both Cancel and the size cap abort the reply, so their flags are checked before the status
    // and error, which the abort would otherwise report as a network failure.
    if (m_cancelRequested) {
        endWork();
        finish(Outcome::Cancelled, Lookup("upd_cancelled", QStringLiteral("Der Vorgang wurde abgebrochen.")));
        return;
    }
    if (m_tooLarge) {
        endWork();
        finish(Outcome::TooLarge,
            Lookup("upd_too_large", QStringLiteral("Die Steuerdatei ist zu groß, der Vorgang wurde abgebrochen.")));
        return;
    }
    const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No HTTP status means no answer arrived: the host was not found, the connection was refused,
    // the TLS handshake failed, or the transfer timed out.
    if (!code.isValid()) {
        endWork();
        finish(Outcome::Unreachable, describeNetworkError(*reply));
        return;
    }
    const int status = code.toInt();
    // Redirects skip endWork, so progress carries on into the next request.
    if (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) {
        followRedirect(*reply);
        return;
    }
    endWork();
    if (status != 200) {
        finish(Outcome::BadStatus,
            LookupFormat("upd_bad_status",
                QStringLiteral("Der Server hat die Steuerdatei nicht geliefert (HTTP-Status %1)."), status));
        return;
    }
    // A 200 reply can still end in an error, for example a connection dropped in the middle of the
    // body; its partial body is not used.
    if (reply->error() != QNetworkReply::NoError) {
        finish(Outcome::Unreachable, describeNetworkError(*reply));
        return;
    }
    // Bytes that arrived after the last readyRead are collected here under the same cap.
    m_body += reply->read(MaxControlFileSize + 1 - m_body.size());
    if (m_body.size() > MaxControlFileSize) {
        finish(Outcome::TooLarge,
            Lookup("upd_too_large", QStringLiteral("Die Steuerdatei ist zu groß, der Vorgang wurde abgebrochen.")));
        return;
    }
    // std::exchange leaves m_body empty, so the object keeps no copy of the body once it is
    // handled.
    handleControlFile(std::exchange(m_body, {}));
}

void QuillonUpdate::followRedirect(QNetworkReply& reply)
{
    // Location may be relative; it is resolved against the URL just requested, so "/x.xml" keeps
    // that URL's scheme and host.
    const QUrl target = reply.url().resolved(QUrl::fromEncoded(reply.rawHeader("Location").trimmed()));
    // The HTTPS check comes before the count, so an insecure target is refused even on the first
    // redirect.
    if (!isHttps(target)) {
        endWork();
        finish(Outcome::RedirectRefused,
            LookupFormat("upd_redirect_refused",
                QStringLiteral("Der Server leitet auf eine unsichere Adresse um, der Vorgang wurde abgebrochen: %1"),
                target.toString()));
        return;
    }
    // With MaxRedirects at 5, five redirects are followed and the sixth ends the run.
    if (++m_redirects > MaxRedirects) {
        endWork();
        finish(Outcome::Unreachable, Lookup("upd_redirects", QStringLiteral("Der Server leitet zu oft um.")));
        return;
    }
    startRequest(target);
}

void QuillonUpdate::endWork()
{
    if (m_workBegun) {
        m_workBegun = false;
        emit WorkEnd();
    }
}

void QuillonUpdate::handleControlFile(const QByteArray& text)
{
    // The copy is saved before parsing, so even a malformed file is kept on disk.
    keepLocalCopy(m_localControlFile, text);
    status(Lookup("upd_loaded", QStringLiteral("Die Steuerdatei wurde erfolgreich geladen.")));
    if (!ParseControlFile(text)) {
        finish(Outcome::Malformed,
            Lookup("upd_malformed", QStringLiteral("Fehlerhafte Steuerdatei, der Vorgang wurde abgebrochen.")));
        return;
    }
    if (m_updateAvailable)
        status(LookupFormat("upd_newer", QStringLiteral("Es liegt eine neuere Version vor: Version %1."),
            VersionText(m_softwareVersion)));
    else
        status(Lookup("upd_current", QStringLiteral("Es liegt keine neuere Version vor.")));
    finish(Outcome::Completed);
}

void QuillonUpdate::finish(Outcome outcome, const QString& failureText)
{
    m_outcome = outcome;
    m_failureText = failureText;
    // A completed run passes no text, so only failures add a status line.
    if (!failureText.isEmpty())
        status(failureText);
    emit Finished();
}

}
