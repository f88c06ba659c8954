/*
 * Runs the search command of the command-line tool against small volumes built on disk, then
 * checks hits, counts, context text and exit codes. writeVolume lays out one volume from
 * HandIndex, a region file and a volume information file whose kind list names "Titel". searchJson
 * wraps each call with "search" and "--json", and places flattens the JSON hits into
 * "volume:page:word" strings so whole result lists compare at once. The first test covers the
 * options on one volume; the second covers a library folder of several volumes and the error
 * exits.
 */
#include "authoring/VolumeInfoWriter.h"
#include "search/HandIndex.h"
#include "volume/VolumeDirs.h"

#include "support/RunCli.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace folianto::testing;

namespace {

CliRun cli(const QStringList& args)
{
    return RunCli(args, 30000);
}

// A volume with the hand-made index ("Haus rot see" / [Titel] "haus und See"),
// its "Titel" region on page 2 and the kind list naming it.
void writeVolume(const QString& root)
{
    // HandIndex writes into Data, so the folder has to exist first.
    QDir(root).mkpath(QStringLiteral("Data"));
    const QString base = HandIndex().write(root + QStringLiteral("/Data"));
    QByteArray set(2052, '\0');
    set.replace(12, 8, Le32(2052) + Le32(2052));
    // The region file sits beside the index, under the base name HandIndex returned with ".set"
    // appended.
    HandIndex::put(base + QStringLiteral(".set"), set + Le32(2u << 16 | 1u) + Le32(2u << 16 | 5u));
    folianto::authoring::VolumeInfoSource info;
    info.cdMajor = 901;
    // The kind list names only "Titel", so this volume has no region for any other kind, such as
    // "Gedicht".
    info.tags = QStringList { QStringLiteral("Titel") };
    PutFile(root, QStringLiteral("Data/Tessaro.txt"), folianto::authoring::WriteVolumeInfo(info));
}

QJsonObject searchJson(QStringList args)
{
    args.prepend(QStringLiteral("search"));
    args.append(QStringLiteral("--json"));
    const CliRun run = cli(args);
    // A failed run is recorded but the function still returns. Unparsable output gives an empty
    // object, whose missing "hits" array makes places return an empty list.
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return QJsonDocument::fromJson(run.out).object();
}

QStringList places(const QJsonObject& result)
{
    QStringList list;
    // Hits keep the order the command printed them in, so the list comparisons also check the
    // ordering.
    for (const QJsonValue& hit : result[QStringLiteral("hits")].toArray()) {
        const QJsonObject o = hit.toObject();
        list.append(QStringLiteral("%1:%2:%3")
                        .arg(o[QStringLiteral("volume")].toString())
                        .arg(o[QStringLiteral("page")].toInt())
                        .arg(o[QStringLiteral("word")].toInt()));
    }
    return list;
}

TEST(CliSearch, OneVolumeWithItsOptions)
{
    QTemporaryDir dir;
    const QString volume = dir.path() + QStringLiteral("/Band");
    writeVolume(volume);

    struct Case
    {
        QStringList args;
        QStringList expected;
    };
    // Page 1 holds "Haus rot see" as words 1 to 3; page 2 has "haus" at word 2, "und" at 3 and
    // "See" at 4. So "s*" matches 1:3 and 2:4: --pages 2-2 keeps only the second and --limit 1
    // only the first. "rot&see" within distance 2 reports the position of rot, 1:2.
    const std::vector<Case> cases {
        { { QStringLiteral("haus") }, { "Band:1:1", "Band:2:2" } },
        { { QStringLiteral("Haus"), QStringLiteral("--case") }, { "Band:1:1" } },
        { { QStringLiteral("haus und") }, { "Band:2:2" } },
        { { QStringLiteral("rot&see"), QStringLiteral("--distance"), QStringLiteral("2") }, { "Band:1:2" } },
        { { QStringLiteral("see"), QStringLiteral("--regions"), QStringLiteral("Titel") }, { "Band:2:4" } },
        { { QStringLiteral("see"), QStringLiteral("--regions"), QStringLiteral("0,Titel") }, { "Band:2:4" } },
        { { QStringLiteral("s*"), QStringLiteral("--pages"), QStringLiteral("2-2") }, { "Band:2:4" } },
        { { QStringLiteral("s*"), QStringLiteral("--limit"), QStringLiteral("1") }, { "Band:1:3" } },
        { { QStringLiteral("hauss"), QStringLiteral("--tolerant") }, { "Band:1:1", "Band:2:2" } },
        { { QStringLiteral("baum") }, {} },
    };
    for (const Case& c : cases) {
        const QJsonObject result = searchJson(QStringList { volume } + c.args);
        EXPECT_EQ(places(result), c.expected) << c.args.join(' ').toStdString();
        // The count field equals the number of listed hits, also when --limit cuts the list to
        // one.
        EXPECT_EQ(result[QStringLiteral("count")].toInt(), c.expected.size()) << c.args.join(' ').toStdString();
    }

    // Context: W words on each side with the hit in braces; 1 gives the hit word alone.
    const QJsonObject wide = searchJson({ volume, QStringLiteral("rot"), QStringLiteral("--context"), QStringLiteral("2") });
    EXPECT_EQ(wide[QStringLiteral("hits")].toArray()[0].toObject()[QStringLiteral("context")].toString(),
        QStringLiteral("haus {rot} see"));
    // Without --json each hit is one tab-separated line: volume, page, word number and the
    // context, which here is the word alone.
    const CliRun plain = cli({ QStringLiteral("search"), volume, QStringLiteral("und"), QStringLiteral("--context"),
        QStringLiteral("1") });
    EXPECT_EQ(plain.out, "Band\t2\t3\tund\n");
    // --count prints only the number; "*" matches six positions in this volume.
    EXPECT_EQ(cli({ QStringLiteral("search"), volume, QStringLiteral("*"), QStringLiteral("--count") }).out, "6\n");
}

TEST(CliSearch, LibraryInVolumeOrderAndErrors)
{
    QTemporaryDir dir;
    // Volumes are created out of name order and one sits in a subfolder, so the expected order and
    // the "Reihe/c" name must come from the command itself.
    writeVolume(dir.path() + QStringLiteral("/b"));
    writeVolume(dir.path() + QStringLiteral("/A"));
    writeVolume(dir.path() + QStringLiteral("/Reihe/c"));
    QDir(dir.path()).mkpath(QStringLiteral("Leer/Data")); // no index: not a volume

    const QJsonObject all = searchJson({ QStringLiteral("--library"), dir.path(), QStringLiteral("haus") });
    // Volumes are named by their path below the library and come as A, b, Reihe/c. That is not
    // plain byte order, which would put "Reihe/c" before "b". Within a volume, hits keep page and
    // word order.
    EXPECT_EQ(places(all), (QStringList { "A:1:1", "A:2:2", "b:1:1", "b:2:2", "Reihe/c:1:1", "Reihe/c:2:2" }));
    const QJsonObject limited = searchJson(
        { QStringLiteral("--library"), dir.path(), QStringLiteral("haus"), QStringLiteral("--limit"), QStringLiteral("3") });
    // The limit counts hits across the whole library, so it stops inside volume b.
    EXPECT_EQ(places(limited), (QStringList { "A:1:1", "A:2:2", "b:1:1" }));
    // Each of the three volumes has "see" twice (1:3 and 2:4), giving 6; Leer adds nothing.
    EXPECT_EQ(cli({ QStringLiteral("search"), QStringLiteral("--library"), dir.path(), QStringLiteral("see"),
                  QStringLiteral("--count") })
                  .out,
        "6\n");

    // An unbalanced parenthesis is an expression error: exit code 1 with the message on standard
    // error.
    const CliRun syntax = cli({ QStringLiteral("search"), dir.path() + QStringLiteral("/A"), QStringLiteral("(haus") });
    EXPECT_EQ(syntax.exitCode, 1);
    EXPECT_TRUE(syntax.err.contains("Fehler im Ausdruck.")) << syntax.err.toStdString();
    const CliRun noIndex = cli({ QStringLiteral("search"), dir.path() + QStringLiteral("/Leer"), QStringLiteral("haus") });
    EXPECT_EQ(noIndex.exitCode, 1);
    EXPECT_TRUE(noIndex.err.contains("Index liegt nicht vor.")) << noIndex.err.toStdString();
    // A distance of 5000 is refused as a bad argument with exit code 2, unlike the exit code 1 of
    // the runtime errors above.
    EXPECT_EQ(cli({ QStringLiteral("search"), dir.path() + QStringLiteral("/A"), QStringLiteral("haus"),
                  QStringLiteral("--distance"), QStringLiteral("5000") })
                  .exitCode,
        2);
    // In a single volume, a kind missing from its kind list is an error.
    EXPECT_EQ(cli({ QStringLiteral("search"), dir.path() + QStringLiteral("/A"), QStringLiteral("see"),
                  QStringLiteral("--regions"), QStringLiteral("Gedicht") })
                  .exitCode,
        1);
    // In a library a kind one volume lacks only finds nothing there.
    const QJsonObject mixed = searchJson({ QStringLiteral("--library"), dir.path(), QStringLiteral("see"),
        QStringLiteral("--regions"), QStringLiteral("Titel,Gedicht") });
    EXPECT_EQ(places(mixed), (QStringList { "A:2:4", "b:2:4", "Reihe/c:2:4" }));
}

}
