/*
 * Holds the colour filters that paint matching words: a numbered list read from and written to
 * registry subsections, plus one optional search filter. Make trims and compiles an expression
 * into a filter. Each change to the list or the search filter ends with a call to changed().
 * TextColor splits plain text into words and tests each against the search filter before the list.
 * ColourFilters hands out one shared instance created on first use.
 */
#include "search/FarbFilters.h"

#include "app/Cp1252.h"
#include "app/TQ4Registry.h"
#include "search/CharClasses.h"

#include <algorithm>

namespace folianto {

FarbFilter FarbFilters::Make(bool active, const QByteArray& expression, bool phonetic, bool caseSensitive,
    int colorIndex)
{
    FarbFilter filter;
    filter.Expression = expression.trimmed();
    std::optional<WordPatternList> patterns = CompileWordList(filter.Expression, caseSensitive, phonetic, false);
    // An expression that does not compile, or yields no patterns, gives a filter holding only its
    // trimmed text; without Patterns it never matches.
    if (!patterns || patterns->empty())
        return filter;
    filter.Patterns = std::move(patterns);
    filter.Active = active;
    filter.Phonetic = phonetic;
    filter.CaseSensitive = caseSensitive;
    // A colour beyond the palette (a hand-edited settings file) would index
    // past the page painter's colour table.
    filter.ColorIndex = static_cast<std::uint8_t>(colorIndex >= 0 && colorIndex < PaletteSize ? colorIndex : DefaultColour);
    return filter;
}

void FarbFilters::Load(const TQ4Registry& registry)
{
    // Only the first call reads the registry; later calls keep the list already in memory.
    if (m_loaded)
        return;
    m_filters.clear();
    const QStringList present = registry.SubSections(QString::fromLatin1(Section));
    // Numbers are read from 0 up and stop at the first gap, so subsections 0, 1 and 3 load two
    // filters.
    for (int n = 0; present.contains(QString::number(n)); ++n) {
        const QString key = QString::fromLatin1(Section) + QLatin1Char('/') + QString::number(n);
        m_filters.push_back(Make(registry.ReadBoolDefault(key, QStringLiteral("Active"), true),
            ToCp1252(registry.ReadStringDefault(key, QStringLiteral("Expression"), QString())),
            registry.ReadBoolDefault(key, QStringLiteral("Phonetic"), false),
            registry.ReadBoolDefault(key, QStringLiteral("CaseSensitive"), false),
            registry.ReadIntegerDefault(key, QStringLiteral("ColorIndex"), DefaultColour)));
    }
    m_loaded = true;
    changed();
}

void FarbFilters::Save(TQ4Registry& registry) const
{
    // The old section goes first so that subsections of removed filters do not linger. The list is
    // then written as 0, 1, ... without gaps, as Load expects.
    registry.DeleteSection(QString::fromLatin1(Section));
    for (int n = 0; n < Count(); ++n) {
        const FarbFilter& filter = At(n);
        const QString key = QString::fromLatin1(Section) + QLatin1Char('/') + QString::number(n);
        registry.WriteBool(key, QStringLiteral("Active"), filter.Active);
        registry.WriteString(key, QStringLiteral("Expression"), FromCp1252(filter.Expression));
        registry.WriteBool(key, QStringLiteral("Phonetic"), filter.Phonetic);
        registry.WriteBool(key, QStringLiteral("CaseSensitive"), filter.CaseSensitive);
        registry.WriteInteger(key, QStringLiteral("ColorIndex"), filter.ColorIndex);
    }
    registry.Flush();
}

int FarbFilters::AddFilter(bool active, const QByteArray& expression, bool phonetic, bool caseSensitive, int colorIndex)
{
    m_filters.push_back(Make(active, expression, phonetic, caseSensitive, colorIndex));
    changed();
    // This is the index of the new filter, which goes last even when its expression does not
    // compile.
    return Count() - 1;
}

void FarbFilters::EditFilter(int index, const QByteArray& expression, bool phonetic, bool caseSensitive, int colorIndex)
{
    if (index < 0 || index >= Count())
        return;
    FarbFilter& filter = m_filters[static_cast<std::size_t>(index)];
    const bool active = filter.Active;
    // Make always activates the filter; the old active state is restored only when the new
    // expression compiles.
    filter = Make(true, expression, phonetic, caseSensitive, colorIndex);
    if (filter.Patterns)
        filter.Active = active;
    changed();
}

void FarbFilters::Remove(int index)
{
    if (index < 0 || index >= Count())
        return;
    // Later filters move down one index.
    m_filters.erase(m_filters.begin() + index);
    changed();
}

void FarbFilters::SetActive(int index, bool active)
{
    if (index < 0 || index >= Count())
        return;
    m_filters[static_cast<std::size_t>(index)].Active = active;
    changed();
}

void FarbFilters::SetSearchFilter(const QByteArray& expression, bool phonetic, bool caseSensitive)
{
    m_search = Make(true, expression, phonetic, caseSensitive, DefaultColour);
    changed();
}

void FarbFilters::ClearSearchFilter()
{
    // No notification is sent when there was no search filter to clear.
    if (!m_search)
        return;
    m_search.reset();
    changed();
}

bool FarbFilters::Paints() const
{
    // The search filter counts only while it is active and compiled.
    return HasFilters() || (m_search && m_search->Active && m_search->Patterns);
}

namespace {

bool matches(const FarbFilter& filter, QByteArrayView word)
{
    if (!filter.Active || !filter.Patterns)
        return false;
    // A filter that ignores case has patterns that accept both forms of each
    // letter; the word is lowered as well, for the variant sets of tolerant patterns.
    if (filter.CaseSensitive)
        return MatchWordList(word, *filter.Patterns, WordListMode::AnyPattern);
    return MatchWordList(Cp1252Lower(word), *filter.Patterns, WordListMode::AnyPattern);
}

}

std::uint8_t FarbFilters::TextColor(QByteArrayView plain, std::uint8_t defaultColour) const
{
    std::uint8_t result = defaultColour;
    const auto size = plain.size();
    qsizetype start = 0;
    while (start < size) {
        // Words are maximal runs of word letters; the bytes between them are skipped.
        while (start < size && !IsWordLetter(static_cast<unsigned char>(plain[start])))
            ++start;
        qsizetype end = start;
        while (end < size && IsWordLetter(static_cast<unsigned char>(plain[end])))
            ++end;
        if (end > start) {
            const QByteArrayView word = plain.sliced(start, end - start);
            std::uint8_t colour = defaultColour;
            // The search filter wins over the list, and within the list the first matching filter
            // wins.
            if (m_search && matches(*m_search, word)) {
                colour = m_search->ColorIndex;
            } else {
                for (const FarbFilter& filter : m_filters) {
                    if (matches(filter, word)) {
                        colour = filter.ColorIndex;
                        break;
                    }
                }
            }
            // A colour equal to the default counts as no match, and a later word overrides an
            // earlier one. With "a" in colour 3 and "b" in colour 5, "a b" gives 5 and "a c" gives
            // 3.
            if (colour != defaultColour)
                result = colour;
        }
        start = end;
    }
    return result;
}

FarbFilters& ColourFilters()
{
    // Constructed on the first call and shared by every caller after that.
    static FarbFilters filters;
    return filters;
}

}
