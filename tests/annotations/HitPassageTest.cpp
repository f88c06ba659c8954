// The passage of a search hit holds the hit's own word: whatever stands on
// the page before it (region markers, words joined by an apostrophe), the
// text of a hit-list row is the word the index found.
#include "FakeVolume.h"

#include "annotations/ConvPos.h"
#include "annotations/Marking.h"
#include "annotations/PassageVolume.h"
#include "app/Cp1252.h"
#include "search/Index.h"
#include "volume/Band.h"
#include "volume/PageTokens.h"

#include <QDir>

#include <functional>
#include <QStringList>

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

struct Mismatch
{
    int page = 0;
    int wordNumber = 0;
    QByteArray found;
    QByteArray listed;
};

// Every hit of `expression` in the volume: its word as the index has it
// (the one word of context) against the text of its passage.
std::vector<Mismatch> hitsWithForeignText(Band& band, const QByteArray& expression, int& hits)
{
    std::vector<Mismatch> wrong;
    const std::shared_ptr<const Index> index = band.SearchIndex();
    if (!index)
        return wrong;
    SearchRequest request;
    request.expression = expression;
    SearchStart start = index->StartSearch(request);
    if (!start.search)
        return wrong;
    PassageVolume& volume = *band.PassageSource();
    ConvPos& context = *band.PositionConverter();
    SearchHit hit;
    while (start.search->NextHit(nullptr, 1, hit)) {
        ++hits;
        PassageValues values;
        if (!HitPassage(volume, context, hit.page, hit.wordNumber, values)) {
            wrong.push_back({ hit.page, hit.wordNumber, hit.context, "(keine Stelle)" });
            continue;
        }
        // The row shows the word with its punctuation; the index has it bare and folded.
        const QByteArray listed = FromCp1252(values.text).toLower().toLatin1();
        if (!listed.contains(FromCp1252(hit.context).toLower().toLatin1()))
            wrong.push_back({ hit.page, hit.wordNumber, hit.context, values.text });
    }
    return wrong;
}

}

// Words joined over a hyphen, a "ck" hyphen or a joiner stand before the hit:
// each is one word of the row text but several atoms of the page, and the hit
// after it is still listed as itself.
TEST(HitPassage, WordsJoinedBeforeTheHitDoNotShiftItsText)
{
    using Build = std::function<void(authoring::PageTextBuilder&)>;
    const struct
    {
        const char* joined;
        Build before;
    } cases[] = {
        { "hyphen at a line end",
            [](authoring::PageTextBuilder& b) {
                b.Word(QStringLiteral("Ar-")).Code(Token::Hyphen).Code(Token::SoftBreak).Word(QStringLiteral("any"), true);
            } },
        { "ck hyphen",
            [](authoring::PageTextBuilder& b) {
                b.Word(QStringLiteral("Zuc-")).Code(Token::HyphenCk).Word(QStringLiteral("ker"), true);
            } },
        { "joiner",
            [](authoring::PageTextBuilder& b) {
                b.Word(QStringLiteral("Haus")).Code(Token::Joiner).Word(QStringLiteral("tür"), true);
            } },
        { "three joined words",
            [](authoring::PageTextBuilder& b) {
                for (const char* word : { "Ein-", "bahn-", "stra-" })
                    b.Word(QString::fromUtf8(word)).Code(Token::Hyphen).Code(Token::SoftBreak);
                b.Word(QStringLiteral("ße"), true);
            } },
    };
    for (const auto& c : cases) {
        authoring::PageTextBuilder builder;
        builder.Word(QStringLiteral("Vorn"), true);
        c.before(builder);
        builder.Word(QStringLiteral("in"), true).Word(QStringLiteral("der"), true).Word(QStringLiteral("Liebe"), true);
        builder.Word(QStringLiteral("gibt's"), true).Word(QStringLiteral("keine"));
        builder.EndOfPage();
        PageRecord record;
        record.text = builder.text();
        record.length = static_cast<std::uint16_t>(record.text.size());
        FakeVolume volume;
        volume.pages.push_back(PageModel::Parse(record, { 4, false }));
        const PageModel& page = volume.pages.front();
        int hitWord = 0;
        for (int w = 1; w <= page.WordCount(); ++w)
            if (page.wordText(w) == "Liebe")
                hitWord = w;
        ASSERT_GT(hitWord, 0) << c.joined;
        ConvPos context;
        PassageValues values;
        ASSERT_TRUE(HitPassage(volume, context, 1, hitWord, values)) << c.joined;
        EXPECT_EQ(values.text, QByteArray("Liebe")) << c.joined;
        EXPECT_EQ(values.posttext, QByteArray("gibt's keine")) << c.joined;
        EXPECT_TRUE(values.pretext.endsWith("in der")) << c.joined << ": " << values.pretext.toStdString();
    }
}

// Three searches in each sample volume with an index (FOLIANTO_FIT_VOLUMES
// names them, as the test run sets it): every hit's row text is its word.
TEST(HitPassage, EveryHitOfTheSampleVolumesListsItsOwnWord)
{
    const QString folders = qEnvironmentVariable("FOLIANTO_FIT_VOLUMES");
    if (folders.isEmpty())
        GTEST_SKIP() << "FOLIANTO_FIT_VOLUMES not set";
    const QByteArray expressions[] = { "liebe", "*ung", "leben | welt | gott", "haus*" };
    int volumesSearched = 0;
    for (const QString& folder : folders.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        Band band(folder);
        band.Open();
        ASSERT_TRUE(band.IsOpen()) << folder.toStdString();
        if (!band.SearchIndex())
            continue;
        ++volumesSearched;
        for (const QByteArray& expression : expressions) {
            int hits = 0;
            const std::vector<Mismatch> wrong = hitsWithForeignText(band, expression, hits);
            EXPECT_TRUE(wrong.empty()) << QDir(folder).dirName().toStdString() << " \"" << expression.toStdString()
                                       << "\": " << wrong.size() << " of " << hits << " hits, first on page "
                                       << wrong.front().page << " word " << wrong.front().wordNumber << ": "
                                       << wrong.front().found.toStdString() << " listed as \""
                                       << wrong.front().listed.toStdString() << "\"";
        }
    }
    EXPECT_GE(volumesSearched, 3);
}
