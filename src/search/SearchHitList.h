#pragma once

#include "search/Index.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>

namespace folianto {

// The hit words of a search with their counts, sorted alphabetically
// ("Wortliste aufbauen").
class WordForms
{
public:
    static constexpr int MaxForms = 16000;

    bool Full() const { return static_cast<int>(m_counts.size()) > MaxForms - 1; }
    void Add(const QByteArray& form) { ++m_counts[form]; }
    void Clear() { m_counts.clear(); }
    int Count() const { return static_cast<int>(m_counts.size()); }
    int CountOf(const QByteArray& form) const;
    const std::map<QByteArray, int>& Forms() const { return m_counts; }

private:
    std::map<QByteArray, int> m_counts;
};

// The choices of "Max. Fundstellen"; anything else reads as 5000.
int MaxHitsFromChoice(const QString& choice);

struct HitListOptions
{
    int maxHits = 5000;
    WordForms* wordForms = nullptr; // collect the hit words when set
};

struct HitListOutcome
{
    int hits = 0;           // hits delivered to the record callback
    bool reachedMax = false;
    bool wordListFull = false;
    bool cancelled = false;
    bool internalError = false; // the engine failed while the hits were collected
    QString status;         // the text for the status line
};

// Pulls the hits of a started search, restricted to the volume's selection,
// into a hit list: `record` gets each hit (with its word when forms are
// collected), `status` the "%d Fundstellen" line after every 16th hit and
// `notice` the "Wortliste voll." message. Building the passage of a hit is the
// caller's part.
HitListOutcome FillHitList(Search& search, const Fundstellen* selection, const HitListOptions& options,
    const std::function<void(const SearchHit& hit, int number)>& record,
    const std::function<void(const QString& text)>& status = {},
    const std::function<void(const QString& text)>& notice = {});

// "%d+ Fundstellen", "1 Fundstelle", "%d Fundstellen" or "Keine Fundstelle.".
QString HitCountStatus(int hits, bool reachedMax);

}
