/*
 * Builds a six-page volume in a temporary folder before each test and runs the print command on
 * it. The written PDF is inspected with the external pdfinfo and pdftotext tools. The checks cover
 * how a page range is normalised and counted, how --sheet puts several screen pages on one PDF
 * page, which title the footer shows, and which calls write nothing.
 */
#include "authoring/PageTextBuilder.h"
#include "authoring/TextDkiWriter.h"
#include "authoring/VolumeInfoWriter.h"

#include "support/RunCli.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace folianto;
using namespace folianto::authoring;
using folianto::testing::RunCli;

namespace {

class PrintCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<QByteArray> pages;
        for (int page = 1; page <= 6; ++page) {
            PageTextBuilder b;
            // Each page reads "Seitentext Nummer N", so pdftotext output can be checked for page
            // text.
            b.Word(QStringLiteral("Seitentext")).Word(QStringLiteral("Nummer")).Word(QString::number(page), false);
            b.EndOfPage();
            pages.push_back(b.text());
        }
        ASSERT_TRUE(SaveFile(dir.filePath(QStringLiteral("Band/Data/Text.dki")), WriteTextDki(pages, 4)));
        VolumeInfoSource info;
        info.cdMajor = 907; // not in the catalogue: titled by its information file
        info.title = QStringLiteral("Druckband");
        ASSERT_TRUE(SaveFile(dir.filePath(QStringLiteral("Band/Data/Tessaro.txt")), WriteVolumeInfo(info)));
    }

    QString volume() const { return dir.filePath(QStringLiteral("Band")); }
    QString out() const { return dir.filePath(QStringLiteral("druck.pdf")); }

    // Runs an external tool and returns its stdout, or an empty string if it does not finish
    // within 60 seconds.
    static QString pdf(const char* tool, const QStringList& args)
    {
        QProcess process;
        process.start(QString::fromLatin1(tool), args);
        return process.waitForFinished(60000) ? QString::fromUtf8(process.readAllStandardOutput()) : QString();
    }

    QTemporaryDir dir;
};

TEST_F(PrintCli, OnePdfPagePerSheet)
{
    // The range names pages 1, 3 and 5 to 9, but only six pages exist, so 1, 3, 5 and 6 remain:
    // four screen pages.
    const auto run = RunCli({ QStringLiteral("print"), volume(), QStringLiteral("1,3 ; 5-9"), out(),
        QStringLiteral("--sheet"), QStringLiteral("2x2") });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.out).section(QLatin1Char('\n'), 0, 0),
        QStringLiteral("Seiten: ;1;3;5-9; (4 Bildschirmseiten)"));
    // With a 2x2 sheet, all four pages fit on one PDF page.
    EXPECT_TRUE(pdf("pdfinfo", { out() }).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    const QString text = pdf("pdftotext", { out(), QStringLiteral("-") });
    EXPECT_TRUE(text.contains(QStringLiteral("Nummer"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Druckband")));

    // Without --sheet each of the five pages 2 to 6 gets its own PDF page.
    const auto single = RunCli({ QStringLiteral("print"), volume(), QStringLiteral("2-6"), out() });
    ASSERT_EQ(single.exitCode, 0) << single.err.toStdString();
    EXPECT_TRUE(pdf("pdfinfo", { out() }).contains(QRegularExpression(QStringLiteral("Pages:\\s+5\\n"))));
}

// A volume of the catalogue whose information file names no title: the
// footer carries the title the library list gives its number, also when the
// volume is printed on its own.
TEST_F(PrintCli, CatalogueVolumeOnItsOwnHasItsTitleInTheFooter)
{
    VolumeInfoSource info;
    info.cdMajor = 106;
    ASSERT_TRUE(SaveFile(dir.filePath(QStringLiteral("Band/Data/Tessaro.txt")), WriteVolumeInfo(info)));
    const auto run = RunCli({ QStringLiteral("print"), volume(), QStringLiteral("2"), out() });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // A single page is counted as "Bildschirmseite" in the singular.
    EXPECT_EQ(QString::fromUtf8(run.out).section(QLatin1Char('\n'), 0, 0), QStringLiteral("Seiten: ;2; (1 Bildschirmseite)"));
    const QString text = pdf("pdftotext", { out(), QStringLiteral("-") });
    // The footer title comes from the library list for number 106, since the information file
    // names none.
    EXPECT_TRUE(text.contains(QStringLiteral("Personen und Gedenktage"))) << text.toStdString();
}

TEST_F(PrintCli, NothingSelectedWritesNothing)
{
    // Pages 20 to 30 lie past the last page, so nothing is selected, the exit code is 1 and no PDF
    // is created.
    const auto run = RunCli({ QStringLiteral("print"), volume(), QStringLiteral("20-30"), out() });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(run.out).section(QLatin1Char('\n'), 0, 0),
        QStringLiteral("Seiten: ;20-30; (0 Bildschirmseiten)"));
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(QStringLiteral("Der Druckbereich ist ungültig.")));
    EXPECT_FALSE(QFile::exists(out()));

    // A zero count, a missing "x", a count of 11 and non-numbers are all wrong calls with exit
    // code 2.
    for (const char* sheet : { "0x2", "2", "11x1", "axb" }) {
        const auto bad = RunCli({ QStringLiteral("print"), volume(), QStringLiteral("1"), out(), QStringLiteral("--sheet"),
            QString::fromLatin1(sheet) });
        EXPECT_EQ(bad.exitCode, 2) << sheet;
    }
    EXPECT_FALSE(QFile::exists(out()));
}

}
