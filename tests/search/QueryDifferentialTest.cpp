/*
 * Compares the search engine with ReferenceSearch, a plain reading of the query language, on
 * randomly generated volumes and queries. RandomVolume draws pages of words and region markers
 * through SearchVolumeBuilder, and query expressions from fixed word and pattern lists. Each
 * volume is indexed in memory and, for some volumes, also written to index files by
 * authoring::IndexBuilder and reopened through IndexFileSource. Every request is first checked for
 * the same result code, then hit by hit on page, word number and context text. Fixed seeds make
 * every run draw the same volumes and queries.
 */
#include "QueryReference.h"
#include "SearchVolumeBuilder.h"

#include "authoring/IndexWriter.h"
#include "search/Index.h"
#include "search/IndexFileSource.h"
#include "search/TokenPositions.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace folianto;
using namespace folianto::test;

namespace {

// Case pairs and near spellings let case-sensitive, wildcard and phonetic queries differ. "z.B."
// is split into the words "z" and "B", as the MemoryIndexSource test shows.
const char* const Vocabulary[] = { "a", "A", "b", "B", "haus", "Haus", "maus", "Maus", "mai", "Mai", "meier", "Mayer",
    "maier", "x", "zz", "z.B." };
// Includes "qq", which matches no vocabulary word, and wildcard and bracket patterns that match
// several words.
const char* const Patterns[] = { "a", "b", "B", "haus", "Haus", "maus", "mai", "meier", "x", "zz", "z", "qq", "*", "m*",
    "M*", "?aus", "[hm]aus", "*er", "ma?", "*a*" };
// Region kinds for markers; callers that use pick(3) draw only from the first three and leave out
// 255.
const int Kinds[] = { 0, 1, 2, 255 };

class RandomVolume
{
public:
    explicit RandomVolume(std::mt19937& rng) : m_rng(rng) {}

    // Uniform in 0..n-1, so n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    bool chance(int percent) { return pick(100) < percent; }

    // Pages hold more words than the largest distance, as screen pages do;
    // region markers fall anywhere, page edges included.
    std::vector<std::vector<PageIndexToken>> pages(int maxDistance, std::vector<PageModel>* models = nullptr,
        int morePages = 0, int moreWords = 0, int markerPercent = 25)
    {
        SearchVolumeBuilder builder;
        const int pageCount = 1 + pick(5) + morePages;
        // Open state per kind, indexed by the kind value itself, so 256 entries cover kind 255. It
        // is not reset at page ends, so a region opened on one page may be closed on a later one.
        bool open[256] = {};
        for (int p = 0; p < pageCount; ++p) {
            // At least maxDistance + 2 words per page, before any extra words.
            const int words = maxDistance + 2 + pick(8) + moreWords;
            for (int w = 0; w < words; ++w) {
                // Several markers may come before one word; with markerPercent 0 none are ever
                // drawn.
                while (chance(markerPercent)) {
                    const int kind = Kinds[pick(4)];
                    // An open kind is always closed next. A closed kind is opened nine times in
                    // ten; otherwise a plain marker is written.
                    if (open[kind])
                        builder.Close(kind);
                    else if (chance(90))
                        builder.Open(kind);
                    else
                        builder.Marker();
                    open[kind] = !open[kind];
                }
                builder.Word(Vocabulary[pick(std::size(Vocabulary))]);
            }
            builder.EndPage();
        }
        // Models are only needed by callers that write index files from the same pages.
        if (models)
            *models = builder.Models();
        return builder.Pages();
    }

    QByteArray expression(int depth = 0)
    {
        QByteArray text;
        const int operands = 1 + pick(depth == 0 ? 4 : 3);
        for (int i = 0; i < operands; ++i) {
            // Joins are a blank 40% of the time, and otherwise "&" or "|" at 30% each.
            if (i > 0)
                text += chance(40) ? " " : chance(50) ? "&" : "|";
            // Groups nest only at depth 0 and 1, so at most two levels of parentheses appear. The
            // top level has one to four operands, and nested levels one to three.
            if (depth < 2 && chance(20))
                text += '(' + expression(depth + 1) + ')';
            else
                text += Patterns[pick(std::size(Patterns))];
        }
        return text;
    }

private:
    std::mt19937& m_rng;
};

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The same pages written by our index writer and opened from disk. Plain
// writes: the atomic saves of the writer wait for the disk, hundreds of times.
std::shared_ptr<const IndexSource> writtenIndex(
    const std::vector<PageModel>& models, bool regionTable, const QString& basePath)
{
    authoring::IndexBuilder builder;
    for (const PageModel& page : models)
        builder.AddParsedPage(page);
    const authoring::IndexFileSet set = builder.Finish(regionTable);
    // Any failed write gives nullptr, which the callers' assertions catch. The .set file is
    // written only with a region table.
    if (!writeFile(basePath + ".htx", set.htx) || !writeFile(basePath + ".wlx", set.wlx)
        || !writeFile(basePath + ".plx", set.plx) || !writeFile(basePath + ".ttx", set.ttx)
        || (regionTable && !writeFile(basePath + ".set", set.set)))
        return nullptr;
    // Kind names are given only when a region table was written.
    const QStringList kinds = regionTable ? QStringList { "Titel", "Gedicht", "Anmerkung" } : QStringList();
    return std::make_shared<const IndexFileSource>(basePath, kinds, false);
}

std::string describe(const SearchRequest& r, bool restricted)
{
    // Lists every request field plus whether a page restriction was used, so a failing assertion
    // names the exact query to replay.
    return QString("expr=\"%1\" pages=%2-%3 distance=%4 case=%5 phonetic=%6 filter=%7 kind=%8 filterExpr=\"%9\" filterKind=%10 restricted=%11")
        .arg(QString::fromLatin1(r.expression))
        .arg(r.firstPage)
        .arg(r.lastPage)
        .arg(r.distance)
        .arg(r.caseSensitive)
        .arg(r.phonetic)
        .arg(r.useFilter)
        .arg(r.kind)
        .arg(QString::fromLatin1(r.filterExpression))
        .arg(r.filterKind)
        .arg(restricted)
        .toStdString();
}

}

// The engine, with its candidate pages, word sets and token windows, must give
// exactly the hits of the plain reading of the query language, over the index
// built in memory and, for every fifth volume, over the index files our writer
// makes of the same pages.
TEST(QueryDifferential, EngineEqualsReferenceOnRandomVolumes)
{
    // Fixed seed: each run draws the same 1500 volumes and queries.
    std::mt19937 rng(20261211);
    RandomVolume random(rng);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    constexpr int Volumes = 1500;
    constexpr int WrittenEvery = 5;
    constexpr int QueriesPerVolume = 4;
    constexpr int MaxDistance = 4;
    int compared = 0;
    int withHits = 0;
    int comparedOnFiles = 0;
    for (int v = 0; v < Volumes; ++v) {
        std::vector<PageModel> models;
        const auto pages = random.pages(MaxDistance, &models);
        // Without a region table the filter is off, as the QueryEngine filter test shows; both
        // cases must still agree with the reference.
        const bool regionTable = random.chance(85);
        std::vector<Index> indexes { Index(std::make_shared<MemoryIndexSource>(pages, regionTable)) };
        // Volumes 0, 5, 10 and so on are also written to files: 300 of the 1500.
        if (v % WrittenEvery == 0) {
            const auto files = writtenIndex(models, regionTable, folder.filePath(QString("Index%1").arg(v)));
            ASSERT_TRUE(files && files->Available()) << "volume " << v;
            indexes.emplace_back(files);
        }
        const int pageCount = static_cast<int>(pages.size());
        for (int q = 0; q < QueriesPerVolume; ++q) {
            SearchRequest request;
            request.expression = random.expression();
            request.distance = random.pick(MaxDistance + 1);
            request.caseSensitive = random.chance(30);
            request.phonetic = random.chance(15);
            if (random.chance(50)) {
                // Ranges may lie partly or wholly outside the volume. With 3 pages, firstPage is 0
                // to 4 and lastPage up to firstPage + 3, for example 4 to 7.
                request.firstPage = random.pick(pageCount + 2);
                request.lastPage = request.firstPage + random.pick(pageCount + 1);
            }
            if (random.chance(35)) {
                request.useFilter = true;
                request.kind = Kinds[random.pick(4)];
                if (random.chance(50)) {
                    request.filterExpression = random.expression(1);
                    request.filterKind = Kinds[random.pick(3)];
                }
            }
            std::optional<Fundstellen> restriction;
            if (random.chance(25)) {
                // A restriction over pages 1 to pageCount, with each page kept at a 60% chance; it
                // may end up empty.
                restriction.emplace(1, pageCount);
                for (int p = 1; p <= pageCount; ++p) {
                    if (random.chance(60))
                        restriction->Add(p);
                }
            }
            const int contextWords = random.pick(4);
            const Fundstellen* restrict = restriction ? &*restriction : nullptr;

            // The reference is computed once and then compared against each index source.
            const ReferenceResult expected = ReferenceSearch(pages, regionTable, request, restrict, contextWords);
            for (std::size_t source = 0; source < indexes.size(); ++source) {
                const std::string where = std::string(source == 0 ? "memory" : "files") + ", volume "
                    + std::to_string(v) + ": " + describe(request, restrict);
                SearchStart start = indexes[source].StartSearch(request);
                // Result codes must agree first, such as a syntax error on both sides; only a
                // ready search has hits to compare.
                ASSERT_EQ(start.result, expected.result) << where;
                if (start.result != SearchReady)
                    continue;
                std::vector<ReferenceHit> actual;
                SearchHit hit;
                while (start.search->NextHit(restrict, contextWords, hit))
                    actual.push_back({ hit.page, hit.wordNumber, hit.context });
                ASSERT_EQ(actual.size(), expected.hits.size()) << where;
                // Fields are compared one by one so the message names the first hit that differs.
                for (std::size_t i = 0; i < actual.size(); ++i) {
                    ASSERT_EQ(actual[i].page, expected.hits[i].page) << "hit " << i << ", " << where;
                    ASSERT_EQ(actual[i].wordNumber, expected.hits[i].wordNumber) << "hit " << i << ", " << where;
                    ASSERT_EQ(actual[i].context, expected.hits[i].context) << "hit " << i << ", " << where;
                }
                // Only memory comparisons count toward the hit ratio checked at the end; the file
                // count only shows that files were searched at all.
                if (source == 0) {
                    ++compared;
                    withHits += actual.empty() ? 0 : 1;
                } else {
                    ++comparedOnFiles;
                }
            }
        }
    }
    // The generator must keep producing searches that find something.
    EXPECT_GT(withHits, compared / 4);
    EXPECT_GT(comparedOnFiles, 0);
}

// Volumes of more tokens than one token window (4096) holds, so that the scan,
// the "&" window and the phrase step cross window edges, and a share of the
// queries runs through written index files.
TEST(QueryDifferential, LongVolumesCrossTokenWindows)
{
    std::mt19937 rng(4096);
    RandomVolume random(rng);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    constexpr int MaxDistance = 8;
    for (int v = 0; v < 3; ++v) {
        std::vector<PageModel> models;
        // Ten more pages and 400 more words per page give 11 to 15 pages of at least 8 + 2 + 400 =
        // 410 words. Even 11 pages hold 4510 words, more than one 4096-token window.
        const auto pages = random.pages(MaxDistance, &models, 10, 400);
        // Only volume 1 lacks a region table.
        const bool regionTable = v != 1;
        const std::vector<Index> indexes { Index(std::make_shared<MemoryIndexSource>(pages, regionTable)),
            Index(writtenIndex(models, regionTable, folder.filePath(QString("Long%1").arg(v)))) };
        for (int q = 0; q < 12; ++q) {
            SearchRequest request;
            request.expression = random.expression();
            request.distance = random.pick(MaxDistance + 1);
            request.caseSensitive = random.chance(30);
            if (random.chance(30)) {
                request.useFilter = true;
                request.kind = Kinds[random.pick(3)];
            }
            // No page restriction, and two context words on every query.
            const ReferenceResult expected = ReferenceSearch(pages, regionTable, request, nullptr, 2);
            for (std::size_t source = 0; source < indexes.size(); ++source) {
                const std::string where = std::string(source == 0 ? "memory" : "files") + ", long volume "
                    + std::to_string(v) + ": " + describe(request, false);
                SearchStart start = indexes[source].StartSearch(request);
                ASSERT_EQ(start.result, expected.result) << where;
                if (start.result != SearchReady)
                    continue;
                std::vector<ReferenceHit> actual;
                SearchHit hit;
                while (start.search->NextHit(nullptr, 2, hit))
                    actual.push_back({ hit.page, hit.wordNumber, hit.context });
                // Whole-vector comparison; the message names only the request.
                ASSERT_EQ(actual, expected.hits) << where;
            }
        }
    }
}

// With the word positions of an index the engine visits the first word's
// tokens from its positions, and settles a two-word phrase or "&" pair from
// the second word's positions wherever no marker lies in the way. Volumes with
// few or no markers (where that shortcut is taken), queries of these shapes
// and of every other, all against the plain reading.
TEST(QueryDifferential, WordPositionsGiveTheSameHits)
{
    std::mt19937 rng(28);
    RandomVolume random(rng);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    constexpr int Volumes = 300;
    constexpr int MaxDistance = 6;
    const char* const joins[] = { " ", "&" };
    int withHits = 0;
    int compared = 0;
    for (int v = 0; v < Volumes; ++v) {
        std::vector<PageModel> models;
        // Marker share by volume: v % 3 of 0 gives none, 1 gives 3%, and 2 gives 25%, so two
        // thirds of the volumes have few or no markers.
        const int markerPercent = v % 3 == 0 ? 0 : v % 3 == 1 ? 3 : 25;
        // Zero to three extra pages and zero to 39 extra words per page.
        const auto pages = random.pages(MaxDistance, &models, random.pick(4), random.pick(40), markerPercent);
        const bool regionTable = random.chance(80);
        // The cast reaches the file source's position methods. It gives nullptr if writing failed,
        // which the next assertion catches.
        const auto files = std::dynamic_pointer_cast<const IndexFileSource>(
            writtenIndex(models, regionTable, folder.filePath(QString("Positions%1").arg(v))));
        ASSERT_TRUE(files && files->Available()) << "volume " << v;
        // Positions are prepared before the Index is built, and Positions() must then return the
        // same object, so searches on this index can use them.
        const std::shared_ptr<const TokenPositions> positions = files->PreparePositions();
        ASSERT_TRUE(positions) << "volume " << v;
        ASSERT_TRUE(files->Positions() == positions);
        const Index index(files);
        const int pageCount = static_cast<int>(pages.size());
        for (int q = 0; q < 6; ++q) {
            SearchRequest request;
            // Queries 0 to 3 are two patterns joined by a blank (q even) or "&" (q odd), the
            // shapes the position shortcut handles. Queries 4 and 5 are any expression.
            if (q < 4) {
                request.expression = QByteArray(Patterns[random.pick(std::size(Patterns))]) + joins[q % 2]
                    + Patterns[random.pick(std::size(Patterns))];
            } else {
                request.expression = random.expression();
            }
            request.distance = random.pick(MaxDistance + 1);
            request.caseSensitive = random.chance(30);
            request.phonetic = random.chance(10);
            if (random.chance(30)) {
                request.firstPage = random.pick(pageCount + 2);
                request.lastPage = request.firstPage + random.pick(pageCount + 1);
            }
            if (random.chance(25)) {
                request.useFilter = true;
                request.kind = Kinds[random.pick(4)];
                if (random.chance(50)) {
                    request.filterExpression = random.expression(1);
                    request.filterKind = Kinds[random.pick(3)];
                }
            }
            std::optional<Fundstellen> restriction;
            if (random.chance(20)) {
                restriction.emplace(1, pageCount);
                for (int p = 1; p <= pageCount; ++p) {
                    if (random.chance(60))
                        restriction->Add(p);
                }
            }
            const int contextWords = random.pick(3);
            const Fundstellen* restrict = restriction ? &*restriction : nullptr;
            const std::string where = "volume " + std::to_string(v) + ": " + describe(request, restrict);
            const ReferenceResult expected = ReferenceSearch(pages, regionTable, request, restrict, contextWords);
            SearchStart start = index.StartSearch(request);
            ASSERT_EQ(start.result, expected.result) << where;
            if (start.result != SearchReady)
                continue;
            std::vector<ReferenceHit> actual;
            SearchHit hit;
            while (start.search->NextHit(restrict, contextWords, hit))
                actual.push_back({ hit.page, hit.wordNumber, hit.context });
            ASSERT_EQ(actual, expected.hits) << where;
            ++compared;
            withHits += actual.empty() ? 0 : 1;
        }
    }
    // At least a quarter of the compared queries must find something, or the comparisons would say
    // little.
    EXPECT_GT(withHits, compared / 4);
}
