/*
 * Tests `FarbFilters`, which picks a palette colour index for a text from stored word filters and
 * an optional search filter, falling back to the colour passed to `TextColor`. Filters are added
 * in code or loaded from and saved to a `TQ4Registry` under "Global/Farbfilter/N" keys. The
 * constants below name the palette indices that the assertions compare against.
 */
#include "app/TQ4Registry.h"
#include "search/FarbFilters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace folianto;

namespace {
constexpr std::uint8_t Black = 0;
// Red is both the search filter's colour and the colour a loaded filter gets when none is stored.
constexpr std::uint8_t Red = 8;
constexpr std::uint8_t Blue = 9;
}

TEST(FarbFilters, WordsTakeTheFirstMatchingFilterAndTheLastColouredWordDecides)
{
    FarbFilters filters;
    // The expression holds two blank-separated word patterns, and the text is given as
    // Windows-1252 bytes.
    filters.AddFilter(true, "k\xF6ln* cologne*", false, false, 3);
    struct Case { const char* text; std::uint8_t colour; };
    // "Bonn" matches no pattern and keeps the default passed in.
    for (const Case& c : { Case { "K\xF6ln", 3 }, Case { "K\xF6lner", 3 }, Case { "Cologne", 3 }, Case { "Bonn", Black } })
        EXPECT_EQ(filters.TextColor(c.text, Black), c.colour) << c.text;

    FarbFilters bonn;
    bonn.AddFilter(true, "bonn*", false, false, Blue);
    // The hyphen splits the text into two words, and each word is looked up separately.
    EXPECT_EQ(bonn.TextColor("K\xF6ln-Bonn", Black), Blue);
    bonn.AddFilter(true, "k\xF6ln*", false, false, 3);
    EXPECT_EQ(bonn.TextColor("K\xF6ln-Bonn", Black), Blue) << "the last coloured word decides";
    EXPECT_EQ(bonn.TextColor("Bonn-K\xF6ln", Black), 3);
    // First filter per word: a later filter for the same word is not asked.
    bonn.AddFilter(true, "bonn", false, false, 5);
    // The "bonn*" filter at index 0 already colours "Bonn", so the later filter with colour 5 is
    // not consulted.
    EXPECT_EQ(bonn.TextColor("Bonn", Black), Blue);
    bonn.SetActive(0, false);
    // With filter 0 inactive, "köln*" does not match, and the "bonn" filter supplies 5.
    EXPECT_EQ(bonn.TextColor("Bonn", Black), 5);
}

// The search's words are coloured even with no stored filter; an expression
// with operators has no word list and colours nothing.
TEST(FarbFilters, SearchFilterColoursWithoutStoredFilters)
{
    FarbFilters filters;
    // With no stored filters and no search filter, nothing paints.
    EXPECT_FALSE(filters.Paints());
    filters.SetSearchFilter("Haus Hof", false, false);
    EXPECT_TRUE(filters.Paints());
    EXPECT_EQ(filters.TextColor("Haus", Black), Red);
    EXPECT_EQ(filters.TextColor("Hof", Black), Red);
    // An expression with "&" yields no word list, so the search filter stops painting and texts
    // keep the default.
    filters.SetSearchFilter("Haus&Hof", false, false);
    EXPECT_FALSE(filters.Paints());
    EXPECT_EQ(filters.TextColor("Haus", Black), Black);
    filters.ClearSearchFilter();
    // Clearing the search filter leaves its colour at Red.
    EXPECT_EQ(filters.SearchColor(), Red);
}

// Stored filters: defaults for missing values, the colour held to the palette,
// an expression that does not compile loads inactive.
TEST(FarbFilters, LoadSaveAndColorIndexClamp)
{
    QTemporaryDir dir;
    TQ4Registry registry(dir.filePath(QStringLiteral("t.conf")));
    registry.WriteString(QStringLiteral("Global/Farbfilter/0"), QStringLiteral("Expression"), QStringLiteral("haus"));
    registry.WriteString(QStringLiteral("Global/Farbfilter/1"), QStringLiteral("Expression"), QStringLiteral("hof"));
    // A colour index of 200 lies outside the palette and loads as Red.
    registry.WriteInteger(QStringLiteral("Global/Farbfilter/1"), QStringLiteral("ColorIndex"), 200);
    // "(haus" has an unbalanced parenthesis, so this filter loads inactive with no patterns and
    // colour 0, ignoring the stored 3.
    registry.WriteString(QStringLiteral("Global/Farbfilter/2"), QStringLiteral("Expression"), QStringLiteral("(haus"));
    registry.WriteInteger(QStringLiteral("Global/Farbfilter/2"), QStringLiteral("ColorIndex"), 3);
    // Entry 3 is missing, so this entry 4 is never loaded.
    registry.WriteString(QStringLiteral("Global/Farbfilter/4"), QStringLiteral("Expression"), QStringLiteral("weg"));
    FarbFilters filters;
    filters.Load(registry);
    ASSERT_EQ(filters.Count(), 3) << "loading stops at the first missing key";
    EXPECT_TRUE(filters.At(0).Active);
    EXPECT_EQ(filters.At(0).ColorIndex, Red);
    EXPECT_EQ(filters.At(1).ColorIndex, Red) << "clamped to the palette";
    EXPECT_FALSE(filters.At(2).Active);
    EXPECT_FALSE(filters.At(2).Patterns);
    EXPECT_EQ(filters.At(2).ColorIndex, 0);
    EXPECT_EQ(filters.TextColor("Hof", Black), Red);

    filters.SetActive(0, false);
    // Saving three filters must also remove the stale entry 4 written above, as the last assertion
    // checks.
    filters.Save(registry);
    FarbFilters again;
    again.Load(registry);
    ASSERT_EQ(again.Count(), 3);
    EXPECT_FALSE(again.At(0).Active);
    EXPECT_EQ(again.At(1).Expression, "hof");
    EXPECT_FALSE(registry.hasValue(QStringLiteral("Global/Farbfilter/4"), QStringLiteral("Expression")));
}
