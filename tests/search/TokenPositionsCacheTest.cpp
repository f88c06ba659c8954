#include "SearchVolumeBuilder.h"

#include "authoring/IndexWriter.h"
#include "search/IndexFileSource.h"
#include "search/PositionsCacheFolder.h"
#include "search/TokenPositions.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

using namespace folianto;
using namespace folianto::test;

namespace {

// Two pages with words often enough to be listed, markers and a rare word.
SearchVolumeBuilder sampleVolume()
{
    SearchVolumeBuilder builder;
    builder.Words("haus maus").Open(1).Word("Haus").Close(1).Words("selten").EndPage();
    builder.Marker().Words("maus haus haus haus haus haus haus haus haus maus").EndPage();
    builder.Words("maus maus maus maus maus maus maus haus").EndPage();
    return builder;
}

void expectSame(const TokenPositions& a, const TokenPositions& b)
{
    ASSERT_EQ(a.TokenCount(), b.TokenCount());
    ASSERT_EQ(a.SlotCount(), b.SlotCount());
    for (std::uint32_t id = 0; id <= static_cast<std::uint32_t>(a.SlotCount()) + 1; ++id) {
        EXPECT_EQ(a.Listed(id), b.Listed(id)) << id;
        const auto x = a.Of(id);
        const auto y = b.Of(id);
        EXPECT_TRUE(std::equal(x.begin(), x.end(), y.begin(), y.end())) << id;
    }
    const auto x = a.Markers();
    const auto y = b.Markers();
    EXPECT_TRUE(std::equal(x.begin(), x.end(), y.begin(), y.end()));
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The header: eight bytes of magic, six numbers (byte order, tokens, slots,
// ids, word tokens, markers), a 20-byte digest of the key.
constexpr int IdCountAt = 8 + 3 * 4;
constexpr int WordCountAt = 8 + 4 * 4;
constexpr int MarkerCountAt = 8 + 5 * 4;
constexpr int HeaderBytes = 8 + 6 * 4 + 20;

std::uint32_t u32At(const QByteArray& bytes, int at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.constData() + at, 4);
    return value;
}

void setU32(QByteArray& bytes, int at, std::uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

}

// What was saved loads back the same, and only for the same key and counts;
// a file damaged in any of its parts is refused, never half used.
TEST(TokenPositionsCache, LoadsWhatWasSavedAndRefusesStaleOrDamagedFiles)
{
    const MemoryIndexSource source = sampleVolume().Source(true);
    const int tokens = source.PageStart(source.PageCount() + 1) - 1;
    const std::unique_ptr<TokenPositions> built = TokenPositions::Build(source, tokens);
    ASSERT_TRUE(built);
    ASSERT_TRUE(built->Listed(source.FindWord("haus")->wordId));
    ASSERT_FALSE(built->Listed(source.FindWord("selten")->wordId));

    QTemporaryDir folder;
    const QString path = folder.filePath("cache/positions.pos");
    ASSERT_TRUE(built->Save(path, "volume A"));
    const std::unique_ptr<TokenPositions> loaded = TokenPositions::Load(path, "volume A", tokens, source.SlotCount());
    ASSERT_TRUE(loaded);
    expectSame(*built, *loaded);

    const QByteArray good = readAll(path);
    const auto ids = static_cast<int>(u32At(good, IdCountAt));
    const int startsAt = HeaderBytes + ids * 4;
    const int wordsAt = startsAt + (ids + 1) * 4;
    const int markersAt = static_cast<int>(good.size()) - static_cast<int>(u32At(good, MarkerCountAt)) * 4;
    ASSERT_GE(ids, 2);
    ASSERT_LT(markersAt, good.size());
    struct Case
    {
        const char* name;
        std::function<void(QByteArray&)> damage;
    };
    const std::vector<Case> damaged {
        { "magic", [](QByteArray& b) { b[0] = 'X'; } },
        { "cut short", [](QByteArray& b) { b.chop(4); } },
        { "one byte more", [](QByteArray& b) { b.append('\0'); } },
        { "key digest", [](QByteArray& b) { b[HeaderBytes - 1] = static_cast<char>(b[HeaderBytes - 1] ^ 1); } },
        { "word count beyond the file", [](QByteArray& b) { setU32(b, WordCountAt, 0x7FFFFFFF); } },
        { "ids out of order", [&](QByteArray& b) {
             const std::uint32_t first = u32At(b, HeaderBytes);
             setU32(b, HeaderBytes, u32At(b, HeaderBytes + 4));
             setU32(b, HeaderBytes + 4, first);
         } },
        { "a word's tokens out of order", [&](QByteArray& b) {
             const std::uint32_t first = u32At(b, wordsAt);
             setU32(b, wordsAt, u32At(b, wordsAt + 4));
             setU32(b, wordsAt + 4, first);
         } },
        { "a start moved", [&](QByteArray& b) { setU32(b, startsAt + 4, u32At(b, startsAt + 4) - 1); } },
        { "a token beyond the stream", [&](QByteArray& b) { setU32(b, wordsAt + 4 * 9, 1000000); } },
        { "a marker beyond the stream", [&](QByteArray& b) { setU32(b, markersAt, 1000000); } },
    };
    for (const Case& c : damaged) {
        QByteArray bytes = good;
        c.damage(bytes);
        ASSERT_TRUE(writeAll(path, bytes)) << c.name;
        EXPECT_FALSE(TokenPositions::Load(path, "volume A", tokens, source.SlotCount())) << c.name;
    }
    ASSERT_TRUE(writeAll(path, good));
    EXPECT_TRUE(TokenPositions::Load(path, "volume A", tokens, source.SlotCount()));
    EXPECT_FALSE(TokenPositions::Load(path, "volume B", tokens, source.SlotCount()));
    EXPECT_FALSE(TokenPositions::Load(path, "volume A", tokens + 1, source.SlotCount()));
    EXPECT_FALSE(TokenPositions::Load(path, "volume A", tokens, source.SlotCount() + 1));
    EXPECT_FALSE(TokenPositions::Load(folder.filePath("missing.pos"), "volume A", tokens, source.SlotCount()));
}

// A volume's index files written at `base` (+ ".htx", ...).
bool writeSampleIndex(const QString& base, SearchVolumeBuilder volume = sampleVolume())
{
    volume.Pages();
    authoring::IndexBuilder builder;
    for (const PageModel& page : volume.Models())
        builder.AddParsedPage(page);
    const authoring::IndexFileSet set = builder.Finish(false);
    return writeAll(base + ".htx", set.htx) && writeAll(base + ".wlx", set.wlx) && writeAll(base + ".plx", set.plx)
        && writeAll(base + ".ttx", set.ttx);
}

// An index on disk writes its positions to the cache folder once built, a
// second opening reads them from there, and a changed token file is never
// answered from the old cache.
TEST(TokenPositionsCache, IndexFilesUseTheCacheOnlyWhileTheyAreUnchanged)
{
    QTemporaryDir folder;
    const QString cacheFolder = folder.filePath("cache");
    IndexFileSource::SetPositionsCacheFolder(cacheFolder);
    struct Reset
    {
        ~Reset() { IndexFileSource::SetPositionsCacheFolder({}); }
    } reset;

    const QString base = folder.filePath("Index");
    ASSERT_TRUE(writeSampleIndex(base));

    std::shared_ptr<const TokenPositions> first;
    QString cacheFile;
    {
        const IndexFileSource source(base, {}, false);
        ASSERT_TRUE(source.Available());
        cacheFile = source.PositionsCacheFile();
        ASSERT_TRUE(cacheFile.startsWith(cacheFolder));
        first = source.PreparePositions();
        ASSERT_TRUE(first);
    }
    ASSERT_TRUE(QFile::exists(cacheFile));

    // The second opening reads the file: one with its last marker left out
    // (still sound) shows it.
    const QByteArray saved = readAll(cacheFile);
    QByteArray marked = saved;
    const std::uint32_t markers = u32At(marked, MarkerCountAt);
    ASSERT_GE(markers, 1u);
    setU32(marked, MarkerCountAt, markers - 1);
    marked.chop(4);
    ASSERT_TRUE(writeAll(cacheFile, marked));
    {
        const IndexFileSource source(base, {}, false);
        const std::shared_ptr<const TokenPositions> again = source.PreparePositions();
        ASSERT_TRUE(again);
        EXPECT_EQ(again->Markers().size(), first->Markers().size() - 1);
    }
    // A file that fails its checks is replaced by freshly built positions.
    marked.chop(1);
    ASSERT_TRUE(writeAll(cacheFile, marked));
    {
        const IndexFileSource source(base, {}, false);
        const std::shared_ptr<const TokenPositions> rebuilt = source.PreparePositions();
        ASSERT_TRUE(rebuilt);
        expectSame(*first, *rebuilt);
    }
    EXPECT_EQ(readAll(cacheFile), saved);

    // The token file changed (another time of change): the old file no longer
    // fits its key, and the positions are built and saved anew.
    const QByteArray keyBefore = IndexFileSource(base, {}, false).PositionsCacheKey();
    {
        QFile ttx(base + ".ttx");
        ASSERT_TRUE(ttx.open(QIODevice::ReadWrite));
        ASSERT_TRUE(ttx.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    const IndexFileSource changed(base, {}, false);
    const QByteArray keyAfter = changed.PositionsCacheKey();
    EXPECT_NE(keyAfter, keyBefore);
    const int tokens = static_cast<int>(changed.Files().TokenCount());
    EXPECT_FALSE(TokenPositions::Load(cacheFile, keyAfter, tokens, changed.SlotCount()));
    ASSERT_TRUE(changed.PreparePositions());
    EXPECT_TRUE(TokenPositions::Load(cacheFile, keyAfter, tokens, changed.SlotCount()));
}

// A file put together by hand from the layout (header, ids, starts, word
// tokens, markers; numbers little-endian), so that writer and reader cannot
// share one misreading of it.
TEST(TokenPositionsCache, ReadsAFileAssembledByHand)
{
    QByteArray bytes("FTPOS001", 8);
    const auto add = [&](std::initializer_list<std::uint32_t> values) {
        for (std::uint32_t value : values) {
            for (int shift = 0; shift < 32; shift += 8)
                bytes.append(static_cast<char>((value >> shift) & 0xFF));
        }
    };
    add({ 0x01020304, 100, 10, 2, 22, 3 }); // byte order, tokens, slots, ids, word tokens, markers
    bytes.append(QCryptographicHash::hash("hand", QCryptographicHash::Sha1));
    add({ 3, 7 });       // listed word ids
    add({ 0, 10, 22 });  // where each id's tokens start
    add({ 1, 3, 5, 7, 9, 11, 13, 15, 17, 19 });
    add({ 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51 });
    add({ 5, 30, 99 }); // markers

    QTemporaryDir folder;
    const QString path = folder.filePath("hand.pos");
    ASSERT_TRUE(writeAll(path, bytes));
    const std::unique_ptr<TokenPositions> loaded = TokenPositions::Load(path, "hand", 100, 10);
    ASSERT_TRUE(loaded);
    const std::vector<std::uint32_t> three { 1, 3, 5, 7, 9, 11, 13, 15, 17, 19 };
    const auto ofThree = loaded->Of(3);
    EXPECT_TRUE(std::equal(ofThree.begin(), ofThree.end(), three.begin(), three.end()));
    EXPECT_EQ(loaded->Of(7).size(), 12u);
    EXPECT_EQ(loaded->Of(7).front(), 40u);
    EXPECT_FALSE(loaded->Listed(4));
    EXPECT_FALSE(loaded->MarkerFree(30, 30));
    EXPECT_TRUE(loaded->MarkerFree(6, 29));

    // Saving it again gives the same bytes.
    ASSERT_TRUE(loaded->Save(folder.filePath("again.pos"), "hand"));
    EXPECT_EQ(readAll(folder.filePath("again.pos")), bytes);
}

// The cache folder stays within its size: the files used longest ago go
// first, the one just written or read stays even when it alone is larger,
// and files of other names are never touched.
TEST(TokenPositionsCache, TrimmingRemovesTheFilesUsedLongestAgo)
{
    QTemporaryDir folder;
    const auto file = [&](const char* name) { return folder.filePath(QString::fromLatin1(name)); };
    const QDateTime now = QDateTime::currentDateTime();
    const struct
    {
        const char* name;
        int bytes;
        int minutesAgo;
    } files[] = {
        { "positions-a.pos", 100, 30 }, { "positions-b.pos", 100, 20 }, { "positions-c.pos", 100, 10 },
        { "notes.txt", 1000, 40 }, { "positions-d.pos.tmp", 1000, 40 },
    };
    for (const auto& f : files) {
        ASSERT_TRUE(writeAll(file(f.name), QByteArray(f.bytes, 'x')));
        QFile touched(file(f.name));
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        ASSERT_TRUE(touched.setFileTime(now.addSecs(-60 * f.minutesAgo), QFileDevice::FileModificationTime));
    }
    const auto present = [&] {
        QString names;
        for (const char* name : { "positions-a.pos", "positions-b.pos", "positions-c.pos", "notes.txt",
                 "positions-d.pos.tmp" })
            names += QFile::exists(file(name)) ? QLatin1Char('1') : QLatin1Char('0');
        return names;
    };

    PositionsCacheFolder::Trim(folder.path(), 300, file("positions-c.pos"));
    EXPECT_EQ(present(), QStringLiteral("11111")); // within the limit: nothing goes
    PositionsCacheFolder::Trim(folder.path(), 250, file("positions-a.pos"));
    EXPECT_EQ(present(), QStringLiteral("10111")); // b is the oldest but a, kept
    PositionsCacheFolder::Trim(folder.path(), 50, file("positions-c.pos"));
    EXPECT_EQ(present(), QStringLiteral("00111")); // c alone is too large, yet kept
}

// Three volumes searched in turn with room for two files: reading a volume's
// file counts as a use, so the volume searched longest ago loses its file.
TEST(TokenPositionsCache, TheVolumeSearchedLongestAgoLosesItsFile)
{
    QTemporaryDir folder;
    const QString cacheFolder = folder.filePath("cache");
    IndexFileSource::SetPositionsCacheFolder(cacheFolder);
    struct Reset
    {
        ~Reset()
        {
            IndexFileSource::SetPositionsCacheFolder({});
            IndexFileSource::SetPositionsCacheLimit(PositionsCacheFolder::DefaultLimit);
        }
    } reset;
    const QStringList bases { folder.filePath("A/Index"), folder.filePath("B/Index"), folder.filePath("C/Index") };
    QStringList cacheFiles;
    for (const QString& base : bases) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(base).path()));
        ASSERT_TRUE(writeSampleIndex(base));
        cacheFiles << IndexFileSource(base, {}, false).PositionsCacheFile();
    }
    const auto search = [&](int volume) {
        const IndexFileSource source(bases[volume], {}, false);
        ASSERT_TRUE(source.PreparePositions());
        // File times are coarse: the next use must come visibly later.
        QThread::msleep(30);
    };
    search(0);
    const qint64 fileSize = QFileInfo(cacheFiles[0]).size();
    ASSERT_GT(fileSize, 0);
    IndexFileSource::SetPositionsCacheLimit(2 * fileSize + fileSize / 2);
    search(1);
    search(0); // read from its file
    search(2);
    EXPECT_TRUE(QFile::exists(cacheFiles[0]));
    EXPECT_FALSE(QFile::exists(cacheFiles[1]));
    EXPECT_TRUE(QFile::exists(cacheFiles[2]));
}

// Where asked for, a volume searched before reads its kept positions on its
// first search already (so that the next one has them); one without a cache
// file waits for a second search before building them.
TEST(TokenPositionsCache, AVolumeSearchedBeforeReadsItsPositionsOnTheFirstSearch)
{
    QTemporaryDir folder;
    IndexFileSource::SetPositionsCacheFolder(folder.filePath("cache"));
    IndexFileSource::SetReadKeptPositionsEarly(true);
    struct Reset
    {
        ~Reset()
        {
            IndexFileSource::SetPositionsCacheFolder({});
            IndexFileSource::SetReadKeptPositionsEarly(false);
        }
    } reset;
    SearchVolumeBuilder large;
    const QByteArray page = QByteArray("haus maus der die das ").repeated(50);
    for (int p = 0; p < 300; ++p)
        large.Words(page).EndPage();
    const QString base = folder.filePath("Index");
    ASSERT_TRUE(writeSampleIndex(base, large));
    {
        const IndexFileSource source(base, {}, false);
        ASSERT_GE(source.Files().TokenCount(), IndexFileSource::LargeIndexTokens);
        EXPECT_FALSE(source.Positions());
        EXPECT_FALSE(source.PositionsStarted());
        source.Positions();
        EXPECT_TRUE(source.PositionsStarted());
        ASSERT_TRUE(source.PreparePositions());
    }
    ASSERT_TRUE(QFile::exists(IndexFileSource(base, {}, false).PositionsCacheFile()));
    const IndexFileSource again(base, {}, false);
    again.Positions();
    EXPECT_TRUE(again.PositionsStarted());
    EXPECT_TRUE(again.PreparePositions());

    // A program that searches once and ends leaves the file alone.
    IndexFileSource::SetReadKeptPositionsEarly(false);
    const IndexFileSource once(base, {}, false);
    once.Positions();
    EXPECT_FALSE(once.PositionsStarted());
}

// Positions read from a cache file are used where they lie in it: the same
// lists as built, none of them copied, and still whole after the file was
// replaced by a newer one and then removed (as trimming the folder does).
TEST(TokenPositionsCache, ReadPositionsOutliveTheirFile)
{
    QTemporaryDir folder;
    const QString base = folder.filePath("Index");
    ASSERT_TRUE(writeSampleIndex(base));
    const IndexFileSource source(base, {}, false);
    const std::shared_ptr<const TokenPositions> built = source.PreparePositions();
    ASSERT_TRUE(built);
    EXPECT_EQ(built->PrivateByteSize(), built->ByteSize());
    const QString path = folder.filePath("positions.pos");
    ASSERT_TRUE(built->Save(path, "key"));
    const int tokens = static_cast<int>(source.Files().TokenCount());
    const std::unique_ptr<TokenPositions> read = TokenPositions::Load(path, "key", tokens, source.SlotCount());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->PrivateByteSize(), 0);
    EXPECT_EQ(read->ByteSize(), built->ByteSize());
    expectSame(*built, *read);

    ASSERT_TRUE(built->Save(path, "another key"));
    ASSERT_TRUE(QFile::remove(path));
    expectSame(*built, *read);
}
