// The news and update run against a real HTTPS server on 127.0.0.1, started
// by the test with a certificate made for it: status lines, failures that
// say why, cancel, redirects, and what the check stores afterwards.

#include "support/LocalHttpsServer.h"
#include "support/TempSettings.h"

#include "app/GlobalUserData.h"
#include "update/QuillonUpdate.h"
#include "update/UpdateCheck.h"

#include <QFile>
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

// The path the update requests: the "/Tessaro4/" base from serverConfig followed by the control
// file name.
const QByteArray ControlPath = "/Tessaro4/TessaroQuillon.xml";

// Newslist version 5, software build 400200 and two news items; later tests pick last versions and
// builds on either side of these.
const QByteArray NewsFile = "<newslist version=\"5\">\r\n"
                            "<news headline=\"Neue Bände\" date=\"05.03.2024\" category=\"Bände\" "
                            "url=\"https://www.folianto.de/neu.htm\" brandnew=\"yes\"/>\r\n"
                            "<news headline=\"Wartung\" date=\"07.03.2024\" category=\"Server\"/>\r\n"
                            "</newslist>\r\n<software version=\"400200\"/>\r\n";

// Each test gets a fresh local server, temporary settings and counters. `lines` collects every
// Status line and `finished` counts Finished signals.
class UpdateRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a running server nothing below can work, so the ASSERT ends the test here.
        ASSERT_TRUE(server.Start()) << "no test server (openssl missing?)";
        core = temp.core();
    }

    // With `trusted`, the test certificate is added as an extra CA. Without it the TLS connection
    // to the local server fails, as OnlyHttpsWithATrustedCertificate shows.
    UpdateServer serverConfig(bool trusted = true) const
    {
        UpdateServer config;
        config.baseAddress = server.Url(QStringLiteral("/Tessaro4/"));
        config.controlFile = QStringLiteral("TessaroQuillon.xml");
        config.downloadPage = QStringLiteral("https://www.folianto.de/Tessaro4/Download.htm");
        if (trusted)
            config.extraCaCertificates = { LocalTestCertificate().certificate };
        return config;
    }

    // The local copy lies in a subfolder of the temporary directory that does not exist
    // beforehand.
    QString localCopy() const { return temp.dir.filePath(QStringLiteral("cache/TessaroQuillon.xml")); }

    std::unique_ptr<QuillonUpdate> makeUpdate(int lastNewsVersion, int ownBuild, bool trusted = true)
    {
        auto update = std::make_unique<QuillonUpdate>(serverConfig(trusted), localCopy(), lastNewsVersion, ownBuild);
        // Both signals are connected before Run, so the first status line is not missed.
        QObject::connect(update.get(), &QuillonUpdate::Status, [this](const QString& line) { lines << line; });
        QObject::connect(update.get(), &QuillonUpdate::Finished, [this] { ++finished; });
        return update;
    }

    // Waits in the event loop for Finished, up to WaitUntil's default of 5000 ms. It then
    // processes events once more, so a second Finished or a still-running state would be caught.
    void run(QuillonUpdate& update)
    {
        update.Run();
        ASSERT_TRUE(WaitUntil([this] { return finished > 0; }));
        // Nothing arrives after the end.
        QCoreApplication::processEvents();
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(update.IsRunning());
    }

    GlobalUserData& user() { return core->globals().UserData(); }

    LocalHttpsServer server;
    TempSettings temp;
    std::unique_ptr<AppCore> core;
    QStringList lines;
    int finished = 0;
    // A fixed day makes the stored LastDateChecked predictable.
    const QDate today { 2024, 3, 9 };
};

}

TEST_F(UpdateRun, NewerNewsAreMarkedShownAndTheirVersionStored)
{
    server.Route(ControlPath, { 200, NewsFile, {}, -1 });
    user().set(UserPrefs::LastVersion, 3);
    // The stored last news version 3 is below the file's 5 and build 400100 is below 400200, so
    // both news and update are expected.
    auto update = makeUpdate(user().get(UserPrefs::LastVersion), 400100);
    qint64 begun = -1;
    qint64 lastPosition = -1;
    int ended = 0;
    QObject::connect(update.get(), &QuillonUpdate::WorkBegin, [&](qint64 maximum) { begun = maximum; });
    QObject::connect(update.get(), &QuillonUpdate::Work, [&](qint64 position) { lastPosition = position; });
    QObject::connect(update.get(), &QuillonUpdate::WorkEnd, [&] { ++ended; });
    run(*update);

    EXPECT_EQ(update->outcome(), QuillonUpdate::Outcome::Completed);
    EXPECT_EQ(lines,
        (QStringList { "Der Server wird gesucht...", "Die Steuerdatei wurde erfolgreich geladen.",
            "Es liegt eine neuere Version vor: Version 4.00.200." }));
    // One request in all: the control file is fetched once and nothing else is downloaded.
    EXPECT_EQ(server.Requests(ControlPath), 1);
    EXPECT_EQ(server.AllRequests(), 1) << "nothing is downloaded besides the control file";
    // With no size override in the route, the announced maximum and the final position both equal
    // the body's byte count.
    EXPECT_EQ(begun, NewsFile.size());
    EXPECT_EQ(lastPosition, NewsFile.size());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(update->NewsState(), 1);
    EXPECT_EQ(update->Count(), 2);

    // The fetched bytes are stored unchanged at the local copy path, whose folder the run creates.
    QFile copy(localCopy());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), NewsFile);

    // ConcludeCheck turns the run into decisions. It moves NewsState from 1 to 2 and stores the
    // news version read (5) and today's day number.
    const CheckConclusion conclusion = ConcludeCheck(*update, user(), today);
    EXPECT_TRUE(conclusion.showNews);
    EXPECT_TRUE(conclusion.announceUpdate);
    EXPECT_FALSE(conclusion.openDownloadPage) << "\"AutoLoad\" is off";
    EXPECT_EQ(update->NewsState(), 2);
    EXPECT_EQ(user().get(UserPrefs::LastVersion), 5);
    EXPECT_EQ(user().get(UserPrefs::LastDateChecked), DayNumber(today));
}

TEST_F(UpdateRun, NewsAlreadySeenAndTheSameBuildShowNothing)
{
    server.Route(ControlPath, { 200, NewsFile, {}, -1 });
    user().set(UserPrefs::LastVersion, 5);
    user().SetAutoLoad(true);
    // Last version equal to the file's 5 and own build equal to 400200. Nothing is shown or opened
    // even with AutoLoad on, and NewsState stays 0.
    auto update = makeUpdate(5, 400200);
    run(*update);
    EXPECT_EQ(update->outcome(), QuillonUpdate::Outcome::Completed);
    EXPECT_EQ(lines.last(), QStringLiteral("Es liegt keine neuere Version vor."));
    const CheckConclusion conclusion = ConcludeCheck(*update, user(), today);
    EXPECT_FALSE(conclusion.showNews);
    EXPECT_FALSE(conclusion.announceUpdate);
    EXPECT_FALSE(conclusion.openDownloadPage);
    EXPECT_EQ(update->NewsState(), 0);
}

TEST_F(UpdateRun, AutoLoadOpensTheDownloadPageOfANewerBuild)
{
    server.Route(ControlPath, { 200, NewsFile, {}, -1 });
    user().SetAutoLoad(true);
    // Only with AutoLoad on and a newer build is the download page opened. The file has no
    // redirect, so it is the configured page.
    auto update = makeUpdate(5, 400000);
    run(*update);
    const CheckConclusion conclusion = ConcludeCheck(*update, user(), today);
    EXPECT_TRUE(conclusion.announceUpdate);
    EXPECT_TRUE(conclusion.openDownloadPage);
    EXPECT_EQ(update->DownloadPage(), QStringLiteral("https://www.folianto.de/Tessaro4/Download.htm"));
}

// Every failure ends with the same kinds of checks. The first line is the search line and the last
// line equals FailureText. There are no news or update, LastVersion stays 1, and only
// LastDateChecked is set to today.
TEST_F(UpdateRun, FailuresSayWhyAndStoreOnlyTheDate)
{
    const struct
    {
        const char* name;
        LocalHttpsServer::Response response;
        QuillonUpdate::Outcome outcome;
        QString lastLine;
    } cases[] = {
        { "not found", { 404, "nicht da", {}, -1 }, QuillonUpdate::Outcome::BadStatus,
            QStringLiteral("Der Server hat die Steuerdatei nicht geliefert (HTTP-Status 404).") },
        { "server error", { 500, NewsFile, {}, -1 }, QuillonUpdate::Outcome::BadStatus,
            QStringLiteral("Der Server hat die Steuerdatei nicht geliefert (HTTP-Status 500).") },
        { "no content", { 204, {}, {}, -1 }, QuillonUpdate::Outcome::BadStatus,
            QStringLiteral("Der Server hat die Steuerdatei nicht geliefert (HTTP-Status 204).") },
        { "portal page", { 200, "<html><body>Bitte anmelden</body></html>", {}, -1 },
            QuillonUpdate::Outcome::Malformed,
            QStringLiteral("Fehlerhafte Steuerdatei, der Vorgang wurde abgebrochen.") },
        { "too large", { 200, QByteArray(1000, 'x'), {}, QuillonUpdate::MaxControlFileSize + 1 },
            QuillonUpdate::Outcome::TooLarge,
            QStringLiteral("Die Steuerdatei ist zu groß, der Vorgang wurde abgebrochen.") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives across all cases, so the collected lines, the counter and the stored
        // preferences are reset for each.
        lines.clear();
        finished = 0;
        server.Route(ControlPath, c.response);
        user().set(UserPrefs::LastVersion, 1);
        user().set(UserPrefs::LastDateChecked, 0);
        auto update = makeUpdate(1, 400000);
        run(*update);
        EXPECT_EQ(update->outcome(), c.outcome);
        EXPECT_EQ(lines.first(), QStringLiteral("Der Server wird gesucht..."));
        EXPECT_EQ(lines.last(), c.lastLine);
        EXPECT_EQ(update->FailureText(), c.lastLine);
        EXPECT_EQ(update->NewsState(), 0);
        EXPECT_FALSE(update->UpdateAvailable());
        const CheckConclusion conclusion = ConcludeCheck(*update, user(), today);
        EXPECT_FALSE(conclusion.showNews);
        EXPECT_FALSE(conclusion.announceUpdate);
        EXPECT_EQ(user().get(UserPrefs::LastVersion), 1);
        EXPECT_EQ(user().get(UserPrefs::LastDateChecked), DayNumber(today));
    }
}

TEST_F(UpdateRun, CancelDuringTheTransferShowsNothing)
{
    // The server announces more than it sends and waits.
    server.Route(ControlPath, { 200, NewsFile, {}, 100000 });
    user().set(UserPrefs::LastVersion, 1);
    auto update = makeUpdate(1, 400000);
    qint64 maximum = -1;
    QObject::connect(update.get(), &QuillonUpdate::WorkBegin, [&](qint64 announced) { maximum = announced; });
    // Cancels on the first progress signal. Using update.get() as context ties the connection to
    // the update object.
    QObject::connect(update.get(), &QuillonUpdate::Work, update.get(), [&update](qint64) { update->Cancel(); });
    run(*update);
    // The announced length, not the bytes actually sent, sets the maximum.
    EXPECT_EQ(maximum, 100000);
    EXPECT_EQ(update->outcome(), QuillonUpdate::Outcome::Cancelled);
    EXPECT_TRUE(update->Cancelled());
    EXPECT_EQ(lines.last(), QStringLiteral("Der Vorgang wurde abgebrochen."));
    const CheckConclusion conclusion = ConcludeCheck(*update, user(), today);
    EXPECT_FALSE(conclusion.showNews);
    EXPECT_EQ(user().get(UserPrefs::LastVersion), 1);
    // A cancelled transfer writes no local copy and stores no news version.
    EXPECT_FALSE(QFile::exists(localCopy()));
}

TEST_F(UpdateRun, RedirectsAreFollowedOnlyToHttps)
{
    // Three chains in turn: an https redirect is followed, an http one is refused, and a chain
    // longer than MaxRedirects is cut off.
    server.Route("/neu/TessaroQuillon.xml", { 200, NewsFile, {}, -1 });
    server.Route(ControlPath,
        { 302, {}, { { "Location", server.Url(QStringLiteral("/neu/TessaroQuillon.xml")).toLatin1() } }, -1 });
    auto followed = makeUpdate(1, 400000);
    run(*followed);
    EXPECT_EQ(followed->outcome(), QuillonUpdate::Outcome::Completed);
    EXPECT_EQ(server.Requests("/neu/TessaroQuillon.xml"), 1);

    lines.clear();
    finished = 0;
    // Same host and port, but plain http. The zero request count below shows it is refused without
    // being fetched.
    const QString plain = QStringLiteral("http://127.0.0.1:%1/klar/TessaroQuillon.xml").arg(server.Port());
    server.Route(ControlPath, { 301, {}, { { "Location", plain.toLatin1() } }, -1 });
    auto refused = makeUpdate(1, 400000);
    run(*refused);
    EXPECT_EQ(refused->outcome(), QuillonUpdate::Outcome::RedirectRefused);
    EXPECT_EQ(lines.last(),
        QStringLiteral("Der Server leitet auf eine unsichere Adresse um, der Vorgang wurde abgebrochen: ") + plain);
    EXPECT_EQ(server.Requests("/klar/TessaroQuillon.xml"), 0);
    EXPECT_EQ(refused->NewsState(), 0);

    // A long chain of redirects ends too.
    lines.clear();
    finished = 0;
    // ControlPath leads to kette1, and each keteN to the next, up to kette10.
    server.Route(ControlPath, { 302, {}, { { "Location", "/kette1" } }, -1 });
    for (int i = 1; i < 10; ++i)
        server.Route("/kette" + QByteArray::number(i), { 302, {}, { { "Location", "/kette" + QByteArray::number(i + 1) } }, -1 });
    auto looping = makeUpdate(1, 400000);
    run(*looping);
    EXPECT_EQ(looping->outcome(), QuillonUpdate::Outcome::Unreachable);
    EXPECT_EQ(lines.last(), QStringLiteral("Der Server leitet zu oft um."));
    // Fetching keteN takes N redirects. The hop numbered MaxRedirects is still fetched, and its
    // redirect is the one refused.
    EXPECT_EQ(server.Requests("/kette" + QByteArray::number(QuillonUpdate::MaxRedirects)), 1);
    EXPECT_EQ(server.Requests("/kette" + QByteArray::number(QuillonUpdate::MaxRedirects + 1)), 0);
}

TEST_F(UpdateRun, OnlyHttpsWithATrustedCertificate)
{
    server.Route(ControlPath, { 200, NewsFile, {}, -1 });
    // The test's certificate is not trusted unless the test says so.
    auto untrusted = makeUpdate(1, 400000, false);
    // The TLS handshake fails before any HTTP request, so the server records none for the path.
    run(*untrusted);
    EXPECT_EQ(untrusted->outcome(), QuillonUpdate::Outcome::Unreachable);
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Eine sichere Verbindung zum Server war nicht möglich")))
        << lines.last().toStdString();
    EXPECT_EQ(server.Requests(ControlPath), 0);

    lines.clear();
    finished = 0;
    UpdateServer plain = serverConfig();
    // A plain http base address is refused before any connection, so the server sees no request at
    // all.
    plain.baseAddress = QStringLiteral("http://127.0.0.1:%1/Tessaro4/").arg(server.Port());
    QuillonUpdate insecure(plain, localCopy(), 1, 400000);
    QObject::connect(&insecure, &QuillonUpdate::Status, [this](const QString& line) { lines << line; });
    QObject::connect(&insecure, &QuillonUpdate::Finished, [this] { ++finished; });
    // Even a refusal decided at once must not emit Finished inside Run.
    insecure.Run();
    EXPECT_EQ(finished, 0) << "the end is reported from the event loop";
    run(insecure);
    EXPECT_EQ(insecure.outcome(), QuillonUpdate::Outcome::InsecureAddress);
    EXPECT_EQ(server.AllRequests(), 0);
}

// A check is due only with AutoUpdate on. With interval 0 it is due at every start. Otherwise it
// is due once at least Interval days have passed since LastDateChecked.
TEST(AutomaticCheck, DueByIntervalSinceTheLastCheck)
{
    TempSettings temp;
    auto core = temp.core();
    GlobalUserData& user = core->globals().UserData();
    const QDate today(2024, 3, 9);
    // Day numbers count whole days from the day that gives 0 here. The second check pins the fixed
    // test day to a known count.
    EXPECT_EQ(DayNumber(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(DayNumber(QDate(2024, 3, 9)), 45360);
    EXPECT_FALSE(UpdateCheckDue(user, today)) << "off by default";
    user.SetAutoUpdate(true);
    EXPECT_TRUE(UpdateCheckDue(user, today)) << "never checked, interval 0";
    user.set(UserPrefs::LastDateChecked, DayNumber(today));
    EXPECT_TRUE(UpdateCheckDue(user, today)) << "interval 0: every start";
    user.set(UserPrefs::Interval, 7);
    // Six days after the last check is too early with interval 7; seven days is due.
    EXPECT_FALSE(UpdateCheckDue(user, today.addDays(6)));
    EXPECT_TRUE(UpdateCheckDue(user, today.addDays(7)));
}
