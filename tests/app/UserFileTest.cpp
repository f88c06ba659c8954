// Files handed to the program are told apart by their header first and their
// name second; nothing but a known kind with a volume may open a window.

#include "app/UserFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace folianto;

namespace {

struct Case
{
    const char* name;
    QByteArray bytes;
    UserFileKind kind;
    std::optional<int> volume;
};

}

TEST(UserFile, KindAndVolumeFromHeaderOrName)
{
    const Case cases[] = {
        // Passage files: the header's "band" wins over the name cut to five characters.
        { "a.tq05", "$$band=5$build=3$sort=_main$\r\n", UserFileKind::Passages, 5 },
        { "a.tqx12", "$$band=-123$build=3$sort=_main$\r\n", UserFileKind::Passages, -123 },
        { "a.tq123", "$$build=3$band=123$sort=_main$\r\n", UserFileKind::Passages, 123 },
        // No header (an empty marks file): the name tells.
        { "a.tq07", "", UserFileKind::Passages, 7 },
        { "a.tqx03", "", UserFileKind::Passages, -3 },
        // A header whose number does not read leaves it to the name.
        { "a.tq05", "$$band=fünf$\r\n", UserFileKind::Passages, 5 },
        // Selection files: the first line makes the kind whatever the name.
        { "Auswahl.aus05", "Folianto Auswahldatei\r\nCDMajor=5\r\nCDMinor=0\r\n0122\r\n", UserFileKind::Selection, 5 },
        { "kopie.txt", "Folianto Auswahldatei\r\nCDMajor=-45\r\nCDMinor=0\r\n1\r\n", UserFileKind::Selection, -45 },
        { "leer.aux-45", "", UserFileKind::Selection, -45 },
        { "leer.aus102", "", UserFileKind::Selection, 102 },
        // Packages and everything else.
        { "Pakete.TQZ", "PK\x03\x04", UserFileKind::SearchPackage, std::nullopt },
        { "notiz.txt", "$$band=5$\r\n", UserFileKind::Unknown, std::nullopt },
        { "a.tqa5", "", UserFileKind::Unknown, std::nullopt },
        { "a.aus", "", UserFileKind::Unknown, std::nullopt },
        { "ohne", "", UserFileKind::Unknown, std::nullopt },
    };
    QTemporaryDir dir;
    int n = 0;
    for (const Case& c : cases) {
        // One folder per case: the same name appears twice with other contents.
        const QString folder = dir.filePath(QString::number(n++));
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + QLatin1Char('/') + QString::fromUtf8(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        const UserFile result = ClassifyUserFile(file.fileName());
        EXPECT_EQ(result.kind, c.kind) << c.name << " " << c.bytes.constData();
        EXPECT_EQ(result.volumeNumber, c.volume) << c.name << " " << c.bytes.constData();
    }
}

TEST(UserFile, AMissingFileIsToldByItsNameAlone)
{
    EXPECT_EQ(ClassifyUserFile(QStringLiteral("/nonexistent/x.tq05")).volumeNumber, 5);
    EXPECT_EQ(ClassifyUserFile(QStringLiteral("/nonexistent/x.txt")).kind, UserFileKind::Unknown);
}
