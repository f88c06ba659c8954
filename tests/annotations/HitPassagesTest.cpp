// The hit list's passages made page by page are the passages made one hit at
// a time: the same rows with the same text, whatever the pages hold (book
// pages and sigla, joined words, blanks, empty and short pages that make the
// context reach far) and whichever text the context comes from.
#include "FakeVolume.h"

#include "annotations/ConvPos.h"
#include "annotations/HitPassages.h"
#include "annotations/Marking.h"
#include "search/Index.h"
#include "volume/Band.h"
#include "volume/PageTokens.h"

#include <QDir>
#include <QtEndian>

#include <random>

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

struct Hit
{
    int page = 0;
    int word = 0;
};

std::string describe(const PassageValues& v)
{
    return QByteArrayList { QByteArray::number(v.page), v.spalte1, v.spalte2, v.spalte3, QByteArray::number(v.first),
        QByteArray::number(v.last), v.konkLabel, QByteArray::number(v.konkNumber), v.colour, v.comment, v.pretext,
        v.text, v.posttext }
        .join('|')
        .toStdString();
}

// Every hit made both ways with one maker for the whole list; the number of
// hits that differ (the first is reported).
int differingPassages(PassageVolume& volume, ConvPos& context, const std::vector<Hit>& hits,
    const std::function<void(std::size_t)>& beforeHit = {})
{
    HitPassages maker(volume, context);
    int differing = 0;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        if (beforeHit)
            beforeHit(i);
        const Hit& hit = hits[i];
        PassageValues alone;
        PassageValues paged;
        const bool aloneMade = HitPassage(volume, context, hit.page, hit.word, alone);
        const bool pagedMade = maker.Make(hit.page, hit.word, paged);
        const bool same = aloneMade == pagedMade && (!aloneMade || describe(alone) == describe(paged));
        if (!same && differing++ == 0)
            ADD_FAILURE() << "page " << hit.page << " word " << hit.word << "\n one by one: " << aloneMade << " "
                          << describe(alone) << "\n page by page: " << pagedMade << " " << describe(paged);
    }
    return differing;
}

// Pages of every kind the context meets: empty ones, short ones (the context
// reaches over many of them), long ones (it is cut), words with quotes and
// dashes that are replaced, runs of blanks (whole pages of them), line ends
// and escapes, joined words, book pages and sigla before and after the words.
class RandomVolume
{
public:
    explicit RandomVolume(unsigned seed) : m_rng(seed) {}

    void fill(FakeVolume& volume, int pages)
    {
        for (int p = 1; p <= pages; ++p) {
            volume.pages.push_back(page());
            if (p % 7 == 1)
                volume.paths[p] = { "Werk " + QByteArray::number(p), "Buch", {}, {}, "Kapitel " + QByteArray::number(p) };
        }
    }

private:
    int below(int n) { return static_cast<int>(m_rng() % static_cast<unsigned>(n)); }

    QByteArray word()
    {
        static const char* const words[] = { "Haus", "Stra\xDF" "e", "\x84Liebe\x93", "gr\xFCn", "Welt\x96", "\x8Cuvre",
            "a", "und", "der", "  Leere  ", "Zeile\x7F", "x\x01\x50y", "\x91zitiert\x92", "Ende.", " " };
        return words[below(static_cast<int>(std::size(words)))];
    }

    PageModel page()
    {
        authoring::PageTextBuilder b;
        const int kind = below(10);
        // Now and then a page of words that are mostly blanks: its long text
        // shrinks to a few characters once the blanks are made single.
        const bool blanks = below(8) == 0;
        const int words = kind == 0 ? 0 : kind < 4 ? 1 + below(4) : 40 + below(220);
        if (below(3) == 0)
            b.CodeText(Token::Siglum, QStringLiteral("A"));
        for (int w = 0; w < words; ++w) {
            const int extra = below(40);
            if (extra == 0)
                b.CodeWord16(Token::BookPage, static_cast<std::uint16_t>(1 + below(900)));
            else if (extra == 1)
                b.CodeText(Token::Siglum, below(2) ? QStringLiteral("B") : QStringLiteral("C\u00e4"));
            else if (extra == 2 && w + 1 < words) {
                b.CodedWord("Zuc-").Code(Token::Hyphen).Code(Token::SoftBreak);
                continue;
            } else if (extra == 3 && w + 1 < words) {
                b.CodedWord("Haus").Code(Token::Joiner);
                continue;
            } else if (extra == 4)
                b.Blanks(3);
            b.CodedWord(blanks && below(10) != 0 ? QByteArray(12, ' ') : word(), below(5) != 0);
        }
        if (below(4) == 0)
            b.CodeWord16(Token::BookPage, static_cast<std::uint16_t>(1 + below(900)));
        b.EndOfPage();
        PageRecord record;
        record.text = b.text();
        record.length = static_cast<std::uint16_t>(record.text.size());
        return PageModel::Parse(record, { 4, false });
    }

    std::mt19937 m_rng;
};

// Every word of every page in order (with the word numbers just outside each
// page and pages outside the volume), then random hits in any order.
std::vector<Hit> everyWordThenRandom(FakeVolume& volume, unsigned seed)
{
    std::vector<Hit> hits;
    for (int p = 0; p <= volume.PageCount() + 1; ++p)
        for (int w = 0; w <= volume.Page(p).WordCount() + 1; ++w)
            hits.push_back({ p, w });
    std::mt19937 rng(seed);
    for (int i = 0; i < 500; ++i) {
        const int p = 1 + static_cast<int>(rng() % static_cast<unsigned>(volume.PageCount()));
        hits.push_back({ p, static_cast<int>(rng() % static_cast<unsigned>(volume.Page(p).WordCount() + 1)) });
    }
    return hits;
}

QByteArray i32(std::int32_t value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A conversion file of `pages` pages of random word references (one byte
// each, with up to two extra atoms), some pages empty.
QByteArray randomConversionFile(int pages, unsigned seed)
{
    std::mt19937 rng(seed);
    const QByteArrayList words { "alt", "Wort", "\x84Zitat\x93", "  ", "Text", "vor", "nach", "" };
    const QByteArray pool = words.join();
    QByteArray wordTable;
    std::int32_t offset = 0;
    for (const QByteArray& word : words) {
        wordTable += i32(offset);
        offset += static_cast<std::int32_t>(word.size());
    }
    wordTable += i32(offset);
    const std::int32_t poolAt = 64;
    const std::int32_t wordTableAt = poolAt + static_cast<std::int32_t>(pool.size());
    const std::int32_t pageDataAt = wordTableAt + static_cast<std::int32_t>(wordTable.size());
    QByteArray pageData;
    QByteArray pageTable = i32(pageDataAt);
    for (int p = 0; p < pages; ++p) {
        const int count = rng() % 4 == 0 ? 0 : static_cast<int>(rng() % 120);
        for (int w = 0; w < count; ++w)
            pageData += static_cast<char>(((rng() % 3) << 6) | (rng() % words.size()));
        pageTable += i32(pageDataAt + static_cast<std::int32_t>(pageData.size()));
    }
    const std::int32_t pageTableAt = pageDataAt + static_cast<std::int32_t>(pageData.size());
    const QByteArray header = i32(ConvPos::Magic) + i32(0) + i32(pages) + i32(pageTableAt) + i32(poolAt)
        + i32(static_cast<std::int32_t>(pool.size())) + i32(wordTableAt) + i32(static_cast<std::int32_t>(words.size()))
        + QByteArray(32, '\0');
    return header + pool + wordTable + pageData + pageTable;
}

}

TEST(HitPassages, TheSameRowsAsOneHitAtATime)
{
    for (const unsigned seed : { 1u, 2u, 3u, 4u }) {
        FakeVolume volume;
        RandomVolume(seed).fill(volume, 80);
        const std::vector<Hit> hits = everyWordThenRandom(volume, seed);
        ConvPos context;
        EXPECT_EQ(differingPassages(volume, context, hits), 0) << "seed " << seed;

        // The context from an earlier text: a conversion file with fewer
        // pages than the volume; and one opened while the list is being made.
        ASSERT_TRUE(context.OpenBytes(randomConversionFile(60, seed)));
        EXPECT_EQ(differingPassages(volume, context, hits), 0) << "seed " << seed << ", conversion file";
        context.CloseConversionFile();
        const QByteArray file = randomConversionFile(90, seed + 10);
        EXPECT_EQ(differingPassages(volume, context, hits,
                      [&](std::size_t i) {
                          if (i == hits.size() / 2) {
                              ASSERT_TRUE(context.OpenBytes(file));
                          }
                      }),
            0)
            << "seed " << seed << ", conversion file opened midway";
    }
}

// Every hit of a few searches in each sample volume with an index
// (FOLIANTO_FIT_VOLUMES names them, as the test run sets it).
TEST(HitPassages, TheSameRowsForEveryHitOfTheSampleVolumes)
{
    const QString folders = qEnvironmentVariable("FOLIANTO_FIT_VOLUMES");
    if (folders.isEmpty())
        GTEST_SKIP() << "FOLIANTO_FIT_VOLUMES not set";
    int volumesSearched = 0;
    for (const QString& folder : folders.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        Band band(folder);
        band.Open();
        ASSERT_TRUE(band.IsOpen()) << folder.toStdString();
        const std::shared_ptr<const Index> index = band.SearchIndex();
        if (!index)
            continue;
        ++volumesSearched;
        for (const QByteArray expression : { "liebe", "*ung", "leben | welt | gott", "der" }) {
            SearchRequest request;
            request.expression = expression;
            SearchStart start = index->StartSearch(request);
            ASSERT_TRUE(start.search) << expression.toStdString();
            std::vector<Hit> hits;
            SearchHit hit;
            while (hits.size() < 20000 && start.search->NextHit(nullptr, 0, hit))
                hits.push_back({ hit.page, hit.wordNumber });
            EXPECT_EQ(differingPassages(*band.PassageSource(), *band.PositionConverter(), hits), 0)
                << QDir(folder).dirName().toStdString() << " \"" << expression.toStdString() << "\"";
        }
    }
    EXPECT_GE(volumesSearched, 3);
}
