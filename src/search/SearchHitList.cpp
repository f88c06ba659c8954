/*
 * Turns the hits of a started search into a numbered hit list and the status texts around it.
 * FillHitList pulls hits one at a time, optionally counts each hit's context in a WordForms map,
 * and hands every hit to the caller. It stops at the hit limit, at a full word list or at the end
 * of the search. HitCountStatus then words the final count.
 */
#include "search/SearchHitList.h"

#include "app/Lookup.h"

#include <array>

namespace folianto {

int WordForms::CountOf(const QByteArray& form) const
{
    const auto it = m_counts.find(form);
    return it == m_counts.end() ? 0 : it->second;
}

int MaxHitsFromChoice(const QString& choice)
{
    // Only these values are accepted. Trimmed text that parses to one of them is returned;
    // anything else, such as "300", "abc" or an empty string, gives 5000.
    static constexpr std::array<int, 9> Choices { 10, 25, 50, 100, 250, 500, 1000, 2500, 5000 };
    bool ok = false;
    const int value = choice.trimmed().toInt(&ok);
    for (int allowed : Choices) {
        if (ok && value == allowed)
            return value;
    }
    return 5000;
}

QString HitCountStatus(int hits, bool reachedMax)
{
    if (reachedMax)
        return LookupFormat("x_plus_fundstellen", QStringLiteral("%1+ Fundstellen"), hits);
    if (hits == 1)
        return Lookup("eine_fundstelle", QStringLiteral("1 Fundstelle"));
    if (hits > 1)
        return LookupFormat("x_fundstellen", QStringLiteral("%1 Fundstellen"), hits);
    return Lookup("keine_fundstelle", QStringLiteral("Keine Fundstelle."));
}

HitListOutcome FillHitList(Search& search, const Fundstellen* selection, const HitListOptions& options,
    const std::function<void(const SearchHit& hit, int number)>& record,
    const std::function<void(const QString& text)>& status, const std::function<void(const QString& text)>& notice)
{
    HitListOutcome outcome;
    // One context word is asked for only when word forms are collected, because hit.context is
    // what gets added to the forms.
    const int contextWords = options.wordForms ? 1 : 0;
    SearchHit hit;
    while (outcome.hits < options.maxHits && search.NextHit(selection, contextWords, hit)) {
        if (options.wordForms) {
            // Fullness is checked before the hit is added or counted, so the hit that finds the
            // list full is neither recorded nor numbered.
            if (options.wordForms->Full()) {
                outcome.wordListFull = true;
                if (notice)
                    notice(Lookup("wortliste_voll", QStringLiteral("Wortliste voll.")));
                break;
            }
            options.wordForms->Add(hit.context);
        }
        ++outcome.hits;
        if (record)
            record(hit, outcome.hits);
        if (outcome.hits % 16 == 0 && status)
            status(LookupFormat("x_fundstellen", QStringLiteral("%1 Fundstellen"), outcome.hits));
    }
    outcome.cancelled = search.Cancelled();
    // A full word list is not reported as the hit limit. A search with exactly maxHits hits still
    // counts as reaching it, and gets the "%1+" text.
    outcome.reachedMax = !outcome.wordListFull && outcome.hits >= options.maxHits;
    outcome.status = HitCountStatus(outcome.hits, outcome.reachedMax);
    return outcome;
}

}
