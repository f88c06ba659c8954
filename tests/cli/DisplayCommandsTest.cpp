/*
 * Builds a one-page volume from a hand-assembled token stream and drives the render and text
 * commands on it. DemoPage emits the page through PageTextBuilder, and SetUp writes it with volume
 * info and the "stern" picture that the page references inline. atomOf parses the same bytes with
 * PageModel to get the atom numbers that --marks, --from and --to expect. The render test then
 * counts pixels in colour bands to confirm that marks, the link, the coloured word and the picture
 * were drawn.
 */
#include "authoring/PageTextBuilder.h"
#include "authoring/TextDkiWriter.h"
#include "authoring/VolumeInfoWriter.h"
#include "volume/PageModel.h"
#include "volume/PageTokens.h"
#include "volume/Unicode.h"

#include "support/RunCli.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

using namespace folianto;
using namespace folianto::authoring;

namespace {

using folianto::testing::CliRun;

CliRun cli(const QStringList& args)
{
    return folianto::testing::RunCli(args);
}


// Words separated by blanks; `blankAfter` also puts one after the last.
void Words(PageTextBuilder& b, const QString& text, bool blankAfter = true)
{
    // Empty parts are skipped, so repeated blanks never produce empty words.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // "Erstes Kapitel" with blankAfter false gives "Erstes", a blank and "Kapitel", with no blank
    // after the last word.
    for (qsizetype i = 0; i < words.size(); ++i)
        b.Word(words[i], blankAfter || i + 1 < words.size());
}

// A page with what a book page shows: a centred heading, justified lines with
// a ragged paragraph end, italic, bold, Greek, a link, a red word, an inline
// picture, a missing picture, a vertical rule and a right-aligned line.
QByteArray DemoPage()
{
    PageTextBuilder b;
    // The page opens with siglum "AB 6" and book page 7; book page 8 follows mid-paragraph.
    b.CodeText(Token::Siglum, QStringLiteral("AB 6")).CodeWord16(Token::BookPage, 7);
    b.Code(Token::CentreOn).CodeByte(Token::SizeLevel, 1);
    Words(b, QStringLiteral("Erstes Kapitel"), false);
    // Size and centring are reset before the hard break so that they do not spill into the body
    // text.
    b.CodeByte(Token::SizeLevel, 0).Code(Token::CentreOff).Code(Token::HardBreak).Code(Token::HalfLine);

    Words(b, QStringLiteral("Es war an einem"));
    b.Code(Token::ItalicOn);
    Words(b, QStringLiteral("jener hellen Morgen"), false);
    // The last italic word had no trailing blank, so one is added after italics end.
    b.Code(Token::ItalicOff).Blanks(1);
    Words(b, QString::fromUtf8("des späten Mai,"), false);
    b.Code(Token::SoftBreak);
    Words(b, QString::fromUtf8("als die Reisenden, müde von der langen Fahrt,"), false);
    b.Code(Token::SoftBreak);
    Words(b, QString::fromUtf8("endlich das Tor der alten Stadt erreichten. Der"));
    b.Code(Token::BoldOn);
    Words(b, QStringLiteral("Wirt"), false);
    b.Code(Token::BoldOff).Code(Token::SoftBreak);
    Words(b, QString::fromUtf8("empfing sie mit einer Höflichkeit, die man in dieser"), false);
    b.Code(Token::SoftBreak);
    Words(b, QString::fromUtf8("Gegend selten"), false);
    b.CodeWord16(Token::BookPage, 8).Blanks(1);
    Words(b, QString::fromUtf8("findet, und führte sie in ein Zim-"), false);
    // The Hyphen code after "Zim-" lets the text command join "Zimmer" unless lines are requested.
    b.Code(Token::Hyphen).Code(Token::SoftBreak);
    Words(b, QStringLiteral("mer mit Blick auf den Markt."), false);
    b.Code(Token::HardBreak).Code(Token::HalfLine);

    // Opens the vertical rule that RuleEnd closes after "Blick bedachte.".
    b.RuleStart(0, -12);
    Words(b, QString::fromUtf8("Über der Tür stand das Wort"));
    // The text command prints this word as "logos".
    Words(b, QString::fromUtf8("λόγος"), true);
    Words(b, QStringLiteral("in goldenen"), false);
    b.Code(Token::SoftBreak);
    Words(b, QStringLiteral("Lettern, daneben ein Stern"));
    // Inline picture "stern" is the file that SetUp draws; "fehlt" below has no file at all.
    b.Picture(true, 100, 100, QStringLiteral("stern")).Blanks(1);
    Words(b, QStringLiteral("(siehe die"));
    // The words up to LinkEnd form the link that the render test finds as blue pixels.
    b.CodeText(Token::LinkTarget, QStringLiteral("anmerkung"));
    Words(b, QStringLiteral("Anmerkung),"), false);
    b.Code(Token::LinkEnd).Code(Token::SoftBreak);
    Words(b, QStringLiteral("den der Wirt mit einem"));
    // Colour 8 is drawn red according to the render test; colour 0 returns to the default.
    b.CodeByte(Token::Colour, 8);
    Words(b, QStringLiteral("warnenden"), false);
    b.CodeByte(Token::Colour, 0).Blanks(1);
    Words(b, QStringLiteral("Blick bedachte."), false);
    b.Code(Token::RuleEnd).Code(Token::HardBreak).Code(Token::HalfLine);

    b.Picture(false, 400, 180, QStringLiteral("fehlt")).Code(Token::HardBreak);
    b.Code(Token::RightOn);
    Words(b, QStringLiteral("Berlin, im Mai 1799."), false);
    b.Code(Token::RightOff).Code(Token::HardBreak).EndOfPage();
    return b.text();
}

class DisplayCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The page is written with 4, and atomOf parses with the same 4 so that its atom numbers
        // agree with the tool's.
        ASSERT_TRUE(SaveFile(dir.path() + QStringLiteral("/Data/Text.dki"), WriteTextDki({ DemoPage() }, 4)));
        VolumeInfoSource info;
        info.cdMajor = 7;
        info.softwareBuild = 312;
        ASSERT_TRUE(SaveFile(dir.path() + QStringLiteral("/Data/Tessaro.txt"), WriteVolumeInfo(info)));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Images")));
        // The circle colour (0x20, 0x60, 0x20) passes the inline-picture test of green > 80 and
        // red, blue < 60. Antialiased edges mixed with white do not pass.
        QImage star(64, 64, QImage::Format_RGB32);
        star.fill(Qt::white);
        QPainter painter(&star);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0x20, 0x60, 0x20));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRect(8, 8, 48, 48));
        painter.end();
        ASSERT_TRUE(star.save(dir.path() + QStringLiteral("/Images/stern.png")));
    }

    // The atom of the first word with this text.
    int atomOf(const QString& word)
    {
        PageRecord record;
        record.text = DemoPage();
        // The record length must equal the text size for the parse and is narrowed to 16 bits.
        record.length = static_cast<std::uint16_t>(record.text.size());
        const PageModel model = PageModel::Parse(record, { 4, false });
        // Atoms count from 1. The first Word atom whose text equals the word in the page's own
        // encoding wins, and 0 means not found, so callers assert > 0.
        for (int n = 1; n <= model.AtomCount(); ++n) {
            if (model.atom(n).code == Token::Word && model.atomText(n) == Unicode::FromDisplayText(word))
                return n;
        }
        return 0;
    }

    QTemporaryDir dir;
};

int countPixels(const QImage& image, const std::function<bool(QColor)>& test)
{
    // Counts the pixels for which the predicate holds, scanning row by row.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += test(image.pixelColor(x, y)) ? 1 : 0;
    }
    return count;
}

TEST_F(DisplayCli, RenderDrawsThePageWithMarksLinksAndColours)
{
    // The yellow mark spans from the atom of "Wirt" to that of "Gegend", which covers more than
    // two lines.
    const int from = atomOf(QStringLiteral("Wirt"));
    const int to = atomOf(QStringLiteral("Gegend"));
    ASSERT_GT(from, 0);
    ASSERT_GT(to, from);
    const QString out = dir.path() + QStringLiteral("/seite.png");
    const CliRun run = cli({ QStringLiteral("render"), dir.path(), QStringLiteral("1"), out, QStringLiteral("--width"),
        QStringLiteral("700"), QStringLiteral("--header"), QStringLiteral("--buchseiten"), QStringLiteral("--marks"),
        QStringLiteral("%1-%2:gelb").arg(from).arg(to) });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage image(out);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 700);
    EXPECT_EQ(image.height(), 1024 + 19);
    // Only exact pure yellow counts, so blended edges are excluded.
    EXPECT_GT(countPixels(image, [](QColor c) { return c == QColor(255, 255, 0); }), 2000) << "yellow marker";
    EXPECT_GT(countPixels(image, [](QColor c) { return c.blue() > 150 && c.red() < 80 && c.green() < 80; }), 20) << "blue link";
    EXPECT_GT(countPixels(image, [](QColor c) { return c.red() > 150 && c.green() < 80 && c.blue() < 80; }), 20) << "red word";
    EXPECT_GT(countPixels(image, [](QColor c) { return c.green() > 80 && c.red() < 60 && c.blue() < 60; }), 20) << "inline picture";
    // When set, the rendering is kept for inspection. The old copy is removed first because
    // QFile::copy does not overwrite.
    const QString sample = qEnvironmentVariable("FOLIANTO_SAMPLE_PNG");
    if (!sample.isEmpty()) {
        QFile::remove(sample);
        QFile::copy(out, sample);
    }
}

TEST_F(DisplayCli, RenderRefusesBadArguments)
{
    const QString out = dir.path() + QStringLiteral("/x.png");
    // There is no page 2, so this fails with 1; "5:gelb" lacks a range and is an argument error,
    // 2.
    EXPECT_EQ(cli({ QStringLiteral("render"), dir.path(), QStringLiteral("2"), out }).exitCode, 1);
    EXPECT_EQ(cli({ QStringLiteral("render"), dir.path(), QStringLiteral("1"), out, QStringLiteral("--marks"), QStringLiteral("5:gelb") }).exitCode, 2);
    EXPECT_EQ(cli({ QStringLiteral("render"), dir.path() + QStringLiteral("/fehlt"), QStringLiteral("1"), out }).exitCode, 1);
    // Ranges beyond the page are clamped, not refused.
    EXPECT_EQ(cli({ QStringLiteral("render"), dir.path(), QStringLiteral("1"), out, QStringLiteral("--marks"), QStringLiteral("3-99999:rot") }).exitCode, 0);
}

TEST_F(DisplayCli, TextJoinsLinesUnlessAskedForLines)
{
    const CliRun run = cli({ QStringLiteral("text"), dir.path(), QStringLiteral("1") });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString text = QString::fromUtf8(run.out);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Erstes Kapitel\n")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("ein Zimmer mit Blick"))) << text.toStdString();
    // Joined text reflows soft breaks into blanks and undoes the hyphen.
    EXPECT_TRUE(text.contains(QStringLiteral("Wort logos in"))) << "Greek in its plain form";

    const CliRun lines = cli({ QStringLiteral("text"), dir.path(), QStringLiteral("1"), QStringLiteral("--zeilen") });
    EXPECT_TRUE(QString::fromUtf8(lines.out).contains(QStringLiteral("Zim-\nmer mit")));

    const int wirt = atomOf(QStringLiteral("Wirt"));
    // Covers "Wirt" and the two atoms after it; only the word and one blank come out.
    const CliRun range = cli({ QStringLiteral("text"), dir.path(), QStringLiteral("1"), QStringLiteral("--from"),
        QString::number(wirt), QStringLiteral("--to"), QString::number(wirt + 2) });
    EXPECT_EQ(range.out, QByteArray("Wirt \n"));
}

}
