#include "annotations/UserTextFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace folianto;

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}

TEST(UserTextFile, CodingFollowsTheMarkOrTheBytes)
{
    const struct
    {
        QByteArray bytes;
        TextCoding coding;
        QString text;
    } cases[] = {
        { QByteArray("Stra\xdf"
                     "e \x80 \x84"
                     "a\x93"),
            TextCoding::Cp1252, QStringLiteral("Straße € „a“") },
        // UTF-8 without the mark, as an editor on this system writes it.
        { QByteArray("b\xc3\xa4um*"), TextCoding::Utf8, QStringLiteral("bäum*") },
        // Bytes that are no valid UTF-8 are Windows-1252.
        { QByteArray("b\xe4um \xc3"), TextCoding::Cp1252, QStringLiteral("bäum Ã") },
        { QByteArray("plain"), TextCoding::Cp1252, QStringLiteral("plain") },
        { QByteArray("\xef\xbb\xbf\xce\xbb\xcf\x8c\xce\xb3\xce\xbf\xcf\x82"), TextCoding::Utf8WithBom,
            QStringLiteral("λόγος") },
        { QByteArray(), TextCoding::Cp1252, QString() },
        // Only the first mark is the coding's; a second one is text.
        { QByteArray("\xef\xbb\xbf\xef\xbb\xbf"
                     "a"),
            TextCoding::Utf8WithBom, QStringLiteral("\uFEFFa") },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DetectTextCoding(c.bytes), c.coding) << c.bytes.toHex().constData();
        EXPECT_EQ(DecodeUserText(c.bytes), c.text) << c.bytes.toHex().constData();
    }
}

TEST(UserTextFile, WritesWindows1252UnlessSomethingWouldBeLost)
{
    EXPECT_EQ(EncodeUserText(QStringLiteral("Grüße €")),
        QByteArray("Gr\xfc\xdf"
                   "e \x80"));
    EXPECT_EQ(EncodeUserText(QStringLiteral("Grüße λόγος")),
        QByteArray("\xef\xbb\xbf") + QStringLiteral("Grüße λόγος").toUtf8());
    // Windows-1252 text that begins with the mark's three bytes would be misread.
    EXPECT_EQ(DecodeUserText(EncodeUserText(QStringLiteral("ï»¿x"))), QStringLiteral("ï»¿x"));
    // Windows-1252 bytes that would read as UTF-8 are written as UTF-8 with the mark.
    EXPECT_EQ(DecodeUserText(EncodeUserText(QStringLiteral("Ã¼ber"))), QStringLiteral("Ã¼ber"));
    // Text that itself begins with the mark's character keeps it.
    EXPECT_EQ(DecodeUserText(EncodeUserText(QStringLiteral("\uFEFFx"))), QStringLiteral("\uFEFFx"));
}

TEST(UserTextFile, LinesRoundTripWithCrLf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Notiz.txt"));
    const QStringList lines { QStringLiteral("Erste Zeile"), QString(), QStringLiteral("Dritte € Zeile") };
    ASSERT_TRUE(WriteUserTextLines(path, lines));
    EXPECT_EQ(readFile(path), QByteArray("Erste Zeile\r\n\r\nDritte \x80 Zeile\r\n"));
    EXPECT_EQ(ReadUserTextLines(path), lines);
    // LF and CR alone end lines as well.
    ASSERT_TRUE(writeFile(path, "a\nb\rc"));
    EXPECT_EQ(ReadUserTextLines(path), QStringList({ "a", "b", "c" }));
}

TEST(UserTextFile, FailuresGiveNothingAndKeepTheOldFile)
{
    QTemporaryDir dir;
    EXPECT_FALSE(ReadUserTextLines(dir.filePath(QStringLiteral("fehlt.txt"))).has_value());
    EXPECT_FALSE(ReadUserTextLines(dir.path()).has_value());
    // A file in a folder that cannot be made: nothing is written.
    const QString blocker = dir.filePath(QStringLiteral("datei"));
    ASSERT_TRUE(writeFile(blocker, "alt"));
    EXPECT_FALSE(WriteUserTextLines(blocker + QStringLiteral("/x.txt"), { QStringLiteral("neu") }));
    EXPECT_EQ(readFile(blocker), QByteArray("alt"));
}

// A file marked as UTF-8 whose bytes are not UTF-8 would come back with
// replacement characters, and the next save would write those in place of
// the bytes that were there: it is refused as a whole.
TEST(UserTextFile, AFileMarkedUtf8ThatIsNotIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notizen.txt"));
    const QByteArray cases[] = {
        QByteArray("\xEF\xBB\xBF" "B\xE4ume\r\n"),   // a Windows-1252 byte after the mark
        QByteArray("\xEF\xBB\xBF" "Stra\xC3"),        // a character cut at the end
        QByteArray("\xEF\xBB\xBF" "\xED\xA0\x80x"),   // a lone surrogate
    };
    for (const QByteArray& bytes : cases) {
        ASSERT_TRUE(writeFile(path, bytes));
        EXPECT_FALSE(ReadUserTextLines(path).has_value()) << bytes.toHex().toStdString();
    }
    ASSERT_TRUE(writeFile(path, QByteArray("\xEF\xBB\xBF" "B\xC3\xA4ume\r\n")));
    EXPECT_EQ(ReadUserTextLines(path), QStringList { QStringLiteral("Bäume") });
}
