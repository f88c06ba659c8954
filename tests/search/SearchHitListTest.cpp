/*
 * Tests FillHitList over an index with a single page whose words alternate "haus"/"Haus" with "x".
 * fill searches "haus" and collects each listed hit's word number through the callback.
 */
#include "SearchVolumeBuilder.h"

#include "search/SearchHitList.h"

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::test;

namespace {

// All the words go onto one page, ended by Pages(); odd i gives the capitalised spelling.
Index indexWith(int hits)
{
    SearchVolumeBuilder b;
    for (int i = 0; i < hits; ++i)
        b.Words(i % 2 ? "Haus x" : "haus x");
    return Index(std::make_shared<MemoryIndexSource>(b.Pages(), false));
}

HitListOutcome fill(const Index& index, int maxHits, WordForms* forms = nullptr, std::vector<int>* pages = nullptr)
{
    SearchRequest request;
    request.expression = "haus";
    SearchStart start = index.StartSearch(request);
    EXPECT_EQ(start.result, SearchReady);
    HitListOptions options;
    options.maxHits = maxHits;
    options.wordForms = forms;
    return FillHitList(*start.search, nullptr, options, [&](const SearchHit& hit, int) {
        if (pages)
            pages->push_back(hit.wordNumber);
    });
}

}

// A count that reaches the maximum exactly also shows the plus, and counts of one and zero get
// their own wording.
TEST(SearchHitList, TheMaximumEndsTheListAndShowsAPlus)
{
    std::vector<int> words;
    HitListOutcome outcome = fill(indexWith(12), 10, nullptr, &words);
    EXPECT_EQ(outcome.hits, 10);
    EXPECT_EQ(words.size(), 10u);
    EXPECT_EQ(outcome.status, "10+ Fundstellen");
    EXPECT_EQ(fill(indexWith(10), 10).status, "10+ Fundstellen");
    EXPECT_EQ(fill(indexWith(9), 10).status, "9 Fundstellen");
    EXPECT_EQ(fill(indexWith(1), 10).status, "1 Fundstelle");
    EXPECT_EQ(fill(indexWith(0), 10).status, "Keine Fundstelle.");
}

// A word-form list that is already full ends filling at once: no hit is listed and wordListFull is
// set.
TEST(SearchHitList, WordFormsCountTheHitWordsUntilTheListIsFull)
{
    WordForms forms;
    fill(indexWith(5), 100, &forms);
    EXPECT_EQ(forms.Count(), 1);
    EXPECT_EQ(forms.CountOf("haus"), 5); // the index spelling, lower case

    WordForms full;
    for (int i = 0; i < WordForms::MaxForms; ++i)
        full.Add(QByteArray::number(i));
    std::vector<int> words;
    const HitListOutcome outcome = fill(indexWith(3), 100, &full, &words);
    EXPECT_TRUE(outcome.wordListFull);
    EXPECT_EQ(outcome.hits, 0);
    EXPECT_TRUE(words.empty());
}

// "250" is taken as given, while "251" and an empty choice both give 5000.
TEST(SearchHitList, MaximumChoices)
{
    EXPECT_EQ(MaxHitsFromChoice("250"), 250);
    EXPECT_EQ(MaxHitsFromChoice("251"), 5000);
    EXPECT_EQ(MaxHitsFromChoice(""), 5000);
}
