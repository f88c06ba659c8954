/*
 * Writes news control files into a temporary folder and runs the news command on them. The
 * command's JSON and tab-separated output are checked field by field, including which entries
 * survive and how dates, flags and missing attributes come out. The update flag is compared
 * against the build given with --build or the program's own build. Exit code 1 marks unreadable or
 * malformed files, and 2 marks a wrong call.
 */
#include "support/RunCli.h"

#include "Version.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using folianto::testing::RunCli;

namespace {

// Open and write results are ignored; the path is returned either way, so a failed write shows up
// later as a failed run.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// Windows-1252 as older control files were written ("ä" is E4).
const QByteArray ControlFile = "<newslist version=\"12\">\r\n"
                               "<news headline=\"Zwei neue B\xe4nde\" date=\"05.03.2024\" category=\"B\xe4nde\" "
                               "url=\"https://www.folianto.de/neu.htm\" brandnew=\"yes\" imageurl=\"https://www.folianto.de/b.png\"/>\r\n"
                               "<news category=\"ohne Schlagzeile\"/>\r\n"
                               "<news headline=\"Wartung\" date=\"irgendwann\" brandnew=\"YES\"/>\r\n"
                               "</newslist>\r\n"
                               "<software version=\"400200\"/>\r\n"
                               "<redirect url=\"https://www.folianto.de/Tessaro4/neu.htm\"/>\r\n";

}

// The control file as the update check reads it, for scripts: the contract
// of the JSON and the build to compare with.
TEST(NewsCommand, JsonInFileOrderAgainstTheGivenBuild)
{
    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("TessaroQuillon.xml"), ControlFile);
    // 400199 is one below the software version 400200 in the file, so an update must be reported.
    auto run = RunCli({ QStringLiteral("news"), file, QStringLiteral("--build"), QStringLiteral("400199"),
        QStringLiteral("--json") });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(object.value(QStringLiteral("newsversion")).toInt(), 12);
    EXPECT_EQ(object.value(QStringLiteral("softwareversion")).toInt(), 400200);
    EXPECT_EQ(object.value(QStringLiteral("redirect")).toString(), QStringLiteral("https://www.folianto.de/Tessaro4/neu.htm"));
    EXPECT_TRUE(object.value(QStringLiteral("updateavailable")).toBool());
    const QJsonArray news = object.value(QStringLiteral("news")).toArray();
    // The file holds three news entries, and the one without a headline is dropped.
    ASSERT_EQ(news.size(), 2);
    // The dotted date 05.03.2024 is turned into 2024-03-05 in date, while datetext keeps the text
    // as written.
    EXPECT_EQ(news[0].toObject(),
        QJsonObject({ { "headline", "Zwei neue Bände" }, { "date", "2024-03-05" }, { "datetext", "05.03.2024" },
            { "category", "Bände" }, { "url", "https://www.folianto.de/neu.htm" }, { "brandnew", true },
            { "imageurl", "https://www.folianto.de/b.png" } }));
    // An unparsable date leaves date empty but keeps datetext. Missing attributes become empty
    // strings, and brandnew="YES" in capitals yields false.
    EXPECT_EQ(news[1].toObject(),
        QJsonObject({ { "headline", "Wartung" }, { "date", "" }, { "datetext", "irgendwann" }, { "category", "" },
            { "url", "" }, { "brandnew", false }, { "imageurl", "" } }));

    // The same build: nothing newer.
    run = RunCli({ QStringLiteral("news"), file, QStringLiteral("--json"), QStringLiteral("--build"),
        QStringLiteral("400200") });
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_FALSE(QJsonDocument::fromJson(run.out).object().value(QStringLiteral("updateavailable")).toBool());

    // Without --build the program's own build counts.
    run = RunCli({ QStringLiteral("news"), file, QStringLiteral("--json") });
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(QJsonDocument::fromJson(run.out).object().value(QStringLiteral("updateavailable")).toBool(),
        folianto::ProgramBuildNumber < 400200);

    // Without --json each entry is one tab-separated line: date text, category, headline, url, and
    // "neu" for a brand-new entry.
    run = RunCli({ QStringLiteral("news"), file });
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains("05.03.2024\tBände\tZwei neue Bände\thttps://www.folianto.de/neu.htm\tneu\n"))
        << run.out.toStdString();
}

TEST(NewsCommand, MalformedFilesAndWrongCalls)
{
    QTemporaryDir dir;
    // A well-formed document that is not a newslist is refused, with the message on stderr and
    // stdout left empty.
    const QString html = writeFile(dir, QStringLiteral("fehler.xml"), "<html><body>Fehler</body></html>");
    auto run = RunCli({ QStringLiteral("news"), html, QStringLiteral("--json") });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, QByteArray("Fehlerhafte Steuerdatei, der Vorgang wurde abgebrochen.\n"));
    EXPECT_TRUE(run.out.isEmpty());

    const QString empty = writeFile(dir, QStringLiteral("leer.xml"), "");
    EXPECT_EQ(RunCli({ QStringLiteral("news"), empty }).exitCode, 1);
    EXPECT_EQ(RunCli({ QStringLiteral("news"), dir.filePath(QStringLiteral("fehlt.xml")) }).exitCode, 1);
    // Exit code 2 covers wrong calls: no file, --build without a value, or a value that is not a
    // number.
    EXPECT_EQ(RunCli({ QStringLiteral("news") }).exitCode, 2);
    EXPECT_EQ(RunCli({ QStringLiteral("news"), html, QStringLiteral("--build") }).exitCode, 2);
    EXPECT_EQ(RunCli({ QStringLiteral("news"), html, QStringLiteral("--build"), QStringLiteral("neu") }).exitCode, 2);
}
