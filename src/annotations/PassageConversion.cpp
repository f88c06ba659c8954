/*
 * Moves stored passages to their places in a volume's current text after that text has changed.
 * ConvertPassages walks the given records under a ConversionScope, which keeps the table's filter
 * and secondary orders out of the way. It hands each record to convertOne, which normalises the
 * passage's text and following words, locates them with FindPhrase through the volume's phrase
 * search, and rewrites page, atoms, titles, concordance and context from the page found. One
 * ConvPos serves every passage of a run, progress and cancelling go through the wait window, and
 * the scope restores the table however the walk ends.
 */
#include "annotations/PassageConversion.h"

#include "annotations/ConvPos.h"
#include "annotations/Stellen.h"
#include "app/AskOnce.h"
#include "app/Cp1252.h"
#include "app/Lookup.h"
#include "app/Prompts.h"
#include "app/TextRules.h"
#include "app/Util.h"
#include "database/Record.h"
#include "display/PageQueries.h"

#include <algorithm>
#include <exception>

namespace folianto {

namespace {

bool becomesBlank(unsigned char b)
{
    if (b < 0x20)
        return true; // never part of a word, and never valid in an expression
    // Space and ASCII punctuation and symbols become blanks; digits and ASCII letters stay.
    if (b <= 0x2F || (b >= 0x3A && b <= 0x40) || (b >= 0x5B && b <= 0x60) || (b >= 0x7B && b <= 0x7F))
        return true;
    // In the upper half, bytes 0x80 to 0xBF become blanks except the four listed values, which
    // stay word characters; bytes from 0xC0 up are always kept.
    return b >= 0x80 && b <= 0xBF && b != 0x8A && b != 0x8C && b != 0x9A && b != 0x9C;
}

QByteArrayList wordsOf(QByteArrayView text)
{
    // Blank text normalises to an empty array, which split turns into one empty word, so callers
    // pass the result through nonEmpty.
    return NormaliseForSearch(text).split(' ');
}

QByteArrayList nonEmpty(QByteArrayList words)
{
    words.removeAll(QByteArray());
    return words;
}

// Keeps the table's orders out of the way while positions change: the
// secondary orders are rebuilt once afterwards instead of after every change,
// the main order stays as it was so that the walk is not reordered, and a
// filter is lifted and put back (its members may change).
class ConversionScope
{
public:
    // The filter is lifted before the update bracket opens, so every record of the table is
    // reachable during the walk.
    explicit ConversionScope(Stellen& table)
        : m_table(table)
        , m_filter(table.FilterExpression())
    {
        QString error;
        if (!m_filter.isEmpty())
            m_table.SetFilter({}, m_table.MainKey(), error);
        m_table.BeginUpdate();
        m_table.InvalidateIndexes();
        m_table.DisableIndex(m_table.MainKey());
    }
    // Undoes the constructor in reverse order: the main order returns, the secondary orders are
    // rebuilt once, and the bracket closes before the filter goes back, so the filter is evaluated
    // on the final positions.
    ~ConversionScope()
    {
        m_table.EnableIndex(m_table.MainKey());
        m_table.InvalidateIndexes();
        m_table.EndUpdate();
        QString error;
        if (!m_filter.isEmpty())
            m_table.SetFilter(m_filter, m_table.MainKey(), error);
    }
    ConversionScope(const ConversionScope&) = delete;
    ConversionScope& operator=(const ConversionScope&) = delete;

private:
    Stellen& m_table;
    QByteArray m_filter;
};

// converted reports whether the words were found; on failure only page and atoms are reset, and
// the old titles, concordance and text stay.
void convertOne(PassageVolume& volume, ConvPos& context, Record& passage, bool& converted)
{
    const QByteArray text = passage.GetField(Stellen::FText);
    const QByteArray posttext = passage.GetField(Stellen::FPosttext);
    const QByteArrayList textWords = nonEmpty(wordsOf(text));
    const QByteArrayList postWords = nonEmpty(wordsOf(posttext));
    // Text and following words are searched together, so a short text can still be told apart by
    // what comes after it.
    const std::optional<IndexPosition> start = FindPhrase(volume, textWords + postWords);
    converted = start.has_value();
    if (!start) {
        passage.SetField(Stellen::FSeite, "1");
        passage.SetField(Stellen::FAtomvon, "1");
        passage.SetField(Stellen::FAtombis, "1");
        return;
    }
    std::optional<IndexPosition> end = postWords.isEmpty() ? std::nullopt : FindPhrase(volume, postWords);
    // An end place before the start or more than one page after it is taken as another occurrence
    // and dropped.
    if (end && (*end < *start || end->page > start->page + 1))
        end.reset();

    const int page = start->page;
    const std::array<QByteArray, 3> titles = Stellen::PassageTitles(volume, page);
    const PageModel& model = volume.Page(page);
    const int atomCount = std::max(1, model.AtomCount());
    const int first = std::clamp(WordAtoms(model, start->word).first, 1, atomCount);
    int last = 0;
    // The passage stops two atoms before the first atom of the following word: a following word
    // starting at atom 40 gives last 38.
    if (end && end->page == page)
        last = WordAtoms(model, end->word).first - 2;
    else if (end)
        last = atomCount; // the passage runs to the end of its page
    else {
        // Without a place for the words after it, the passage ends with its
        // own last word, counted from its first one.
        const int lastWord = std::min(model.WordCount(), start->word + std::max(0, int(textWords.size()) - 1));
        // Walks back from the estimated last word until one has a nonzero last atom; if none does,
        // last stays 0 and the clamp below makes it equal to first.
        for (int word = lastWord; word >= start->word && last == 0; --word)
            last = WordAtoms(model, word).second;
    }
    // On an empty page atomCount is 1, so the passage becomes atoms 1..1.
    last = std::clamp(last, first, std::max(first, atomCount));
    const BookPagePlace place = BookPageBefore(model, first);
    const QByteArray konk = Stellen::KonkText(PassageFieldText(place.siglum), place.bookPage);

    passage.SetField(Stellen::FSeite, QByteArray::number(page));
    passage.SetField(Stellen::FSpalte1, titles[0]);
    passage.SetField(Stellen::FSpalte2, titles[1]);
    passage.SetField(Stellen::FSpalte3, titles[2]);
    passage.SetField(Stellen::FAtomvon, QByteArray::number(first));
    passage.SetField(Stellen::FAtombis, QByteArray::number(last));
    passage.SetField(Stellen::FKonk, konk);
    const PassageContextText found = context.PassageContext(volume, page, first, last);
    passage.SetField(Stellen::FPretext, CleanFieldText(found.pretext));
    passage.SetField(Stellen::FText, CleanFieldText(found.text));
    passage.SetField(Stellen::FPosttext, CleanFieldText(found.posttext));
}

}

// Example: "Der  Baum," becomes "Der  Baum " after blanking, "Der  Baum" after trimming, then "der
// baum", and finally "der baum".
QByteArray NormaliseForSearch(QByteArrayView text)
{
    QByteArray result = text.toByteArray();
    for (char& c : result) {
        if (becomesBlank(static_cast<unsigned char>(c)))
            c = ' ';
    }
    result = Cp1252Lower(result.trimmed());
    while (result.contains("  "))
        result.replace("  ", " ");
    return result;
}

// For [der, grosse, baum], der is a stop word and becomes "*", "* grosse" is searched, and baum is
// never used. A list of one word gives nothing.
std::optional<IndexPosition> FindPhrase(PassageVolume& volume, const QByteArrayList& words)
{
    QByteArray phrase;
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        if (!phrase.isEmpty())
            phrase += ' ';
        if (IsStopWord(FromCp1252(words[i]))) {
            phrase += '*';
            continue;
        }
        phrase += words[i];
        const PhraseHits hits = volume.SearchPhrase(phrase);
        // No hit ends the attempt at once, since adding words can only narrow the hits further.
        if (!hits.ok || hits.count == 0)
            return std::nullopt;
        if (hits.count == 1)
            return hits.first;
    }
    return std::nullopt;
}

ConversionOutcome ConvertPassages(PassageVolume& volume, Stellen& table, const std::vector<Record*>& passages,
    Prompts& prompts)
{
    ConversionOutcome outcome;
    const std::unique_ptr<WaitProgress> wait
        = prompts.StartWait(Lookup("stellen_konvertieren", QStringLiteral("Die Stellendatei wird konvertiert ...")));
    const int total = static_cast<int>(passages.size());
    ConvPos context;
    try {
        // The scope lives inside the try, so its destructor restores the table on cancel and also
        // before the catch handler runs when a conversion throws.
        ConversionScope scope(table);
        for (Record* passage : passages) {
            bool converted = false;
            convertOne(volume, context, *passage, converted);
            ++outcome.processed;
            outcome.converted += converted ? 1 : 0;
            // Without a wait window there is no progress shown and no way to cancel.
            if (!wait)
                continue;
            wait->SetStatus(LookupFormat("stellen_konvertiert", QStringLiteral("%1 von %2 Stellen erfolgreich konvertiert."),
                outcome.converted, outcome.processed));
            // False from SetProgress means the user cancelled; processed already counts the
            // passage just converted.
            if (!wait->SetProgress(0, outcome.processed, total)) {
                wait->SetStatus(Lookup("bitte_warten", QStringLiteral("Bitte warten ...")));
                outcome.cancelled = true;
                return outcome;
            }
        }
    } catch (const std::exception&) {
        prompts.ShowMessageWithLink(Lookup("konvertierung_fehlgeschlagen", QStringLiteral("Die Konvertierung ist fehlgeschlagen."))
                + QLatin1Char('\n') + WebsiteHint(),
            Lookup("konvertierungsproblem", QStringLiteral("Konvertierungsproblem")), MakerWebSite);
        // completed stays false here as on cancel, but cancelled is not set, which tells the
        // caller it was a failure.
        return outcome;
    }
    outcome.completed = true;
    return outcome;
}

}
