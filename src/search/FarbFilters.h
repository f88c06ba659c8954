#pragma once

#include "search/WordList.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace folianto {

class TQ4Registry;

// A standing word pattern list whose words the pages paint in its colour.
struct FarbFilter
{
    bool Active = false;
    QByteArray Expression;
    std::optional<WordPatternList> Patterns; // none: the filter never matches
    bool CaseSensitive = false;
    bool Phonetic = false;
    std::uint8_t ColorIndex = 0;
};

// The colour filters of the process: the stored ones ("Global/Farbfilter/n"),
// shared by every volume window, and the transient filter of the current
// search, which paints the searched words in the search colour. Patterns are
// compiled once when a filter is made, never per word painted.
class FarbFilters
{
public:
    static constexpr int PaletteSize = 10;
    static constexpr std::uint8_t DefaultColour = 8;
    static constexpr const char* Section = "Global/Farbfilter";

    // Once until Invalidate: the stored filters, up to the first missing key.
    void Load(const TQ4Registry& registry);
    void Save(TQ4Registry& registry) const;
    void Invalidate() { m_loaded = false; }
    bool Loaded() const { return m_loaded; }

    int AddFilter(bool active, const QByteArray& expression, bool phonetic, bool caseSensitive, int colorIndex);
    // New expression, options and colour; the active state stays.
    void EditFilter(int index, const QByteArray& expression, bool phonetic, bool caseSensitive, int colorIndex);
    void Remove(int index);
    void SetActive(int index, bool active);
    int Count() const { return static_cast<int>(m_filters.size()); }
    const FarbFilter& At(int index) const { return m_filters.at(static_cast<std::size_t>(index)); }
    bool HasFilters() const { return !m_filters.empty(); }

    void SetSearchFilter(const QByteArray& expression, bool phonetic, bool caseSensitive);
    void ClearSearchFilter();
    const FarbFilter* SearchFilter() const { return m_search ? &*m_search : nullptr; }
    std::uint8_t SearchColor() const { return m_search ? m_search->ColorIndex : DefaultColour; }

    // Whether pages need to ask at all: a stored filter, or a search filter
    // with patterns (its words are coloured without any stored filter too).
    bool Paints() const;
    // The colour of a piece of plain text: each word (run of word letters)
    // takes the colour of the first active filter matching it, the search
    // filter first; the last word with a colour other than the default decides.
    std::uint8_t TextColor(QByteArrayView plain, std::uint8_t defaultColour) const;
    // Grows with every change, so that laid-out pages know to lay out again.
    std::uint64_t Generation() const { return m_generation.load(); }

    // The filter as a stored or typed expression makes it: without patterns it
    // is inactive, colour 0, options off. The colour is held to the palette.
    static FarbFilter Make(bool active, const QByteArray& expression, bool phonetic, bool caseSensitive, int colorIndex);

private:
    void changed() { ++m_generation; }

    std::vector<FarbFilter> m_filters;
    std::optional<FarbFilter> m_search;
    bool m_loaded = false;
    std::atomic<std::uint64_t> m_generation { 0 };
};

// The one list of the process, which every volume window paints with.
FarbFilters& ColourFilters();

}
