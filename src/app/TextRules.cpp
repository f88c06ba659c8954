/*
 * Word and query rules for page text. A character counts as a word character by its Windows-1252
 * byte. The stop-word list is used both by the stemmer and by the hit-list query, and the two
 * query builders join lines the same way. Greek conversion runs a fixed, ordered table of byte
 * replacements over the whole text, then applies one rule for the text's last letter.
 */
#include "app/TextRules.h"

#include "app/Cp1252.h"

#include <array>

namespace folianto {

bool IsWordByte(unsigned char byte)
{
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
        || byte == 138 || byte == 140 || byte == 154 || byte == 156 || byte >= 192;
}

bool IsWordChar(QChar ch)
{
    unsigned char byte = 0;
    // A character with no Windows-1252 byte is never a word character; the byte is tested only
    // when the conversion succeeds.
    return UnicodeToCp1252(ch.unicode(), byte) && IsWordByte(byte);
}

const QString& StopWords()
{
    static const QString words = QStringLiteral(
        "|aber|alle|allein|allen|aller|alles|als|also|am|an|and|andere|andern|auch|auf|aus|bei|besonders"
        "|besteht|bestimmt|bis|bloß|da|daher|damit|dann|darum|das|daß|de|dem|den|denen|denn|der|deren|des"
        "|dessen|die|dies|diese|diesem|diesen|dieser|dieses|doch|durch|eben|ebenso|ein|eine|einem|einen"
        "|einer|eines|er|erklärt|erst|es|et|etwas|ff|für|ganz|ganze|ganzen|gar|gegen|gibt|haben|hat|hatte"
        "|heißt|hier|ihm|ihn|ihnen|ihr|ihre|ihren|ihrer|im|immer|in|indem|ist|ja|kann|kein|keine|können|la"
        "|le|les|liegt|man|mehr|mit|muß|nach|nicht|nichts|noch|nun|nur|ob|oder|of|ohne|schon|sehr|sei|seine"
        "|seinem|seinen|seiner|selbst|sich|sie|sind|so|solche|soll|sondern|the|über|überhaupt|um|un|und|une"
        "|uns|unter|vgl|vom|von|vor|während|war|wäre|was|weil|welche|welcher|welches|wenn|werden|wie|wieder"
        "|will|wir|wird|wo|wohl|wurde|zu|zugleich|zum|zur|zwar|zwischen|");
    return words;
}

bool IsStopWord(const QString& lowerCaseWord)
{
    // The bars on both sides let only whole entries match, so "ab" is not found inside "aber"; the
    // test is case-sensitive, hence the lower-case argument.
    return StopWords().contains(QLatin1Char('|') + lowerCaseWord + QLatin1Char('|'));
}

QString StemKeyword(const QString& word)
{
    if (IsStopWord(word))
        return {};
    // Each step works on the result of the one before, so endings stack: "wohnungen" loses "en" to
    // "wohnung", then "ung" to "wohn"; "freiheiten" goes to "freiheit", then "frei". The length
    // limits keep short words from being cut to almost nothing.
    QString stem = word;
    auto endsWithAny = [&stem](std::initializer_list<const char*> endings) {
        for (const char* ending : endings) {
            if (stem.endsWith(QString::fromUtf8(ending)))
                return true;
        }
        return false;
    };
    if (stem.size() > 4 && stem.endsWith(QLatin1String("es")))
        stem.chop(2);
    // Runs after the "es" step and has no length limit, so "hauses" becomes "haus" and then "hau".
    if (stem.endsWith(QLatin1Char('s')) || stem.endsWith(QLatin1Char('e')))
        stem.chop(1);
    if (stem.size() > 4 && endsWithAny({ "en", "em", "er" }))
        stem.chop(2);
    if (stem.size() > 5 && endsWithAny({ "ung", "ern", "bar" }))
        stem.chop(3);
    if (stem.size() > 6 && endsWithAny({ "keit", "heit", "isch", "haft" }))
        stem.chop(4);
    if (stem.size() > 7 && endsWithAny({ "mäßig" }))
        stem.chop(5);
    return stem;
}

QString QueryFromLines(const QStringList& lines)
{
    QString result;
    // Adds a blank only when the text does not already end in one, so a run of non-word characters
    // leaves a single blank.
    auto addBlank = [&result] {
        if (!result.endsWith(QLatin1Char(' ')))
            result += QLatin1Char(' ');
    };
    for (const QString& line : lines) {
        bool joined = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar ch = line[i];
            if (IsWordChar(ch)) {
                result += ch;
            } else if (ch == QLatin1Char('-') && i == line.size() - 1) {
                // No blank is set here, so the next line's first word continues this one: "Haus-"
                // and "tür ab." give "Haustür ab".
                joined = true;
            } else {
                addBlank();
            }
        }
        if (!joined)
            addBlank();
    }
    // Cuts at 128 characters before trimming, so a word at the limit can be cut short, and a blank
    // left at the cut is removed.
    return result.left(128).trimmed();
}

QString HitListQuery(const QStringList& lines, int* wordsInText)
{
    QString joined;
    for (const QString& line : lines) {
        bool hyphenated = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar ch = line[i];
            if (IsWordChar(ch))
                joined += ch;
            else if (ch == QLatin1Char('-') && i == line.size() - 1)
                hyphenated = true;
            else
                joined += QLatin1Char(' ');
        }
        if (!hyphenated)
            joined += QLatin1Char(' ');
    }
    const QStringList words = joined.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (wordsInText)
        *wordsInText = static_cast<int>(words.size());
    // The query stays as short as the one QueryFromLines gives.
    constexpr qsizetype MaxLength = 128;
    QStringList kept;
    QStringList seen;
    // Each kept word counts its length plus the 3 characters of " & ", so the joined query stays
    // at most 125 characters unless the first word alone is longer.
    qsizetype length = 0;
    for (const QString& word : words) {
        // Lower case serves the stop-word and repeat tests, so the first spelling of a word is the
        // one kept; it is also the query form of a word holding "UND" or "ODER", e.g. "BUNDESRAT"
        // is sent as "bundesrat".
        const QString lower = word.toLower();
        if (IsStopWord(lower) || seen.contains(lower))
            continue;
        // The parser reads "UND" and "ODER" anywhere as operators.
        const QString queried
            = word.contains(QLatin1String("UND")) || word.contains(QLatin1String("ODER")) ? lower : word;
        // The first word is kept even when it alone exceeds the limit; the loop stops at the first
        // word that does not fit instead of looking for shorter ones after it.
        if (length + queried.size() + 3 > MaxLength && !kept.isEmpty())
            break;
        seen << lower;
        kept << queried;
        length += queried.size() + 3;
    }
    return kept.join(QStringLiteral(" & "));
}

namespace {

struct Replacement
{
    const char* from;
    const char* to;
};

// Applied in this order, each to every occurrence in the whole text. Bytes are
// Windows-1252: \xA2 is the cent sign (the Symbol font's breathing), \xEA ê,
// \xF4 ô, \xCA Ê, \xD4 Ô. A hex escape is closed off with "" before a hex digit.
constexpr std::array<Replacement, 112> GreekReplacements = { {
    { "rrh", "r*r" }, { "RRH", "RR" }, { "rh", "*r" }, { "RH", "R" }, { "Rh", "\xA2R" },
    { "Ph", "F" }, { "PH", "F" }, { "ph", "j" }, { "Th", "Q" }, { "TH", "Q" }, { "th", "J" },
    { "nch", "gch" }, { "NCH", "GCH" }, { "Ch", "C" }, { "CH", "C" }, { "ch", "c" },
    { "hau", "a*y" }, { "heu", "e*y" }, { "h\xEAu", "\xEA*y" }, { "hou", "o*y" }, { "h\xF4u", "\xF4*y" },
    { "Hau", "A*y" }, { "HAU", "AY" }, { "Heu", "E*y" }, { "HEU", "EY" }, { "H\xEAu", "\xCA*y" },
    { "H\xCAU", "\xCAY" }, { "Hou", "O*y" }, { "HOU", "OY" }, { "H\xF4u", "\xD4*y" }, { "H\xD4U", "\xD4Y" },
    { "au", "ay" }, { "eu", "ey" }, { "\xEAu", "\xEAy" }, { "ou", "oy" }, { "\xF4u", "\xF4y" },
    { "Au", "Ay" }, { "AU", "AY" }, { "Eu", "Ey" }, { "EU", "EY" }, { "\xCAu", "\xCAy" }, { "\xCAU", "\xCAY" },
    { "Ou", "Oy" }, { "OU", "OY" }, { "\xD4u", "\xD4y" }, { "\xD4U", "\xD4Y" },
    { "Hai", "A*i" }, { "HAI", "AI" }, { "hai", "a*i" }, { "Hei", "E*i" }, { "HEI", "EI" }, { "hei", "e*i" },
    { "H\xEAi", "\xCA*i" }, { "H\xCAI", "\xCAI" }, { "h\xEAi", "\xEA*i" }, { "Hoi", "O*i" }, { "HOI", "OI" },
    { "hoi", "o*i" }, { "H\xF4i", "\xD4*i" }, { "H\xD4I", "\xD4I" }, { "h\xF4i", "\xF4*i" },
    { "Ha", "\xA2" "A" }, { "HA", "A" }, { "ha", "*a" }, { "He", "\xA2" "E" }, { "HE", "E" }, { "he", "*e" },
    { "H\xEA", "\xA2\xCA" }, { "H\xCA", "\xCA" }, { "h\xEA", "*\xEA" }, { "Hi", "\xA2I" }, { "HI", "I" },
    { "hi", "*i" }, { "Ho", "\xA2O" }, { "HO", "O" }, { "ho", "*o" }, { "H\xF4", "\xA2\xD4" }, { "H\xD4", "\xD4" },
    { "h\xF4", "*\xF4" }, { "Hy", "\xA2Y" }, { "HY", "Y" }, { "hy", "*y" },
    { "Y", "U" }, { "y", "u" }, { "\xD4", "W" }, { "\xF4", "w" },
    { "ng", "gg" }, { "NG", "GG" }, { "nk", "gk" }, { "NK", "GK" }, { "nx", "gx" }, { "NX", "GX" },
    { "!", "^\xA2" }, { "*", "^\xA2" }, { "Ps", "Y" }, { "PS", "Y" }, { "ps", "y" },
    { "\xCA", "H" }, { "\xEA", "h" },
    { "s ", "V " }, { "s;", "V;" }, { "s,", "V," }, { "s.", "V." },
    { ";", "\xD7" }, { "'", "\xA2" }, { "  ", " " }, { "- ", "" }, { "\x96", "-" }, { "\x97", "-" },
    { "\x86", "+" }, { "\xAB", "" }, { "\xBB", "" },
} };

}

QByteArray GreekFromTranscription(const QByteArray& text)
{
    QByteArray result = text;
    // Order matters twice: a longer sequence must come before a shorter one it contains ("rrh"
    // before "rh", "hau" before "au" and "ha"), and later rules work on earlier output, as the "*"
    // left by "rh" is replaced later by the "*" rule.
    for (const Replacement& replacement : GreekReplacements)
        result.replace(replacement.from, replacement.to);
    // The table turns an "s" into "V" only before a blank, ";", "," or ".", so an "s" ending the
    // whole text needs this step.
    if (result.endsWith('s'))
        result[result.size() - 1] = 'V';
    return result;
}

}
