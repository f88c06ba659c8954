#include "search/Phonetic.h"

#include "app/Cp1252.h"
#include "search/CharClasses.h"
#include "search/ExprStruct.h"
#include "search/PatternSyntax.h"

#include <QString>

#include <vector>

namespace folianto {

namespace {

// One row of the rewrite table: when the current letter is `letter`, the next
// one is in `next` and the one after in `afterNext` (empty: any, also none),
// append `text` (and, with `appendNext`, the next letter) and move on by
// `consumed` letters. The first fitting row of a letter wins.
struct Rule
{
    unsigned char letter;
    QByteArray next;
    QByteArray afterNext;
    QByteArray text;
    int consumed;
    bool appendNext = false;
};

QByteArray cp(const char* utf8)
{
    return ToCp1252(QString::fromUtf8(utf8));
}

Rule rule(const char* letter, const char* next, const char* afterNext, const char* text, int consumed,
    bool appendNext = false)
{
    return Rule{static_cast<unsigned char>(cp(letter).at(0)), cp(next), cp(afterNext), cp(text), consumed, appendNext};
}

const std::vector<Rule>& rules()
{
    static const std::vector<Rule> table = {
        rule("a", "iy", "", "[^a^e][^y^i]", 2),
        rule("a", "e", "", "^ae%", 2),
        rule("a", "a", "", "^a[^ah]%", 2),
        rule("a", "", "", "^ah%", 1),
        rule("ä", "EeÈÉÊËèéêë", "", "[^a^e][^eäh][^a^e]%", 2),
        rule("ä", "ä", "", "[^a^e][^eäh]%", 2),
        rule("ä", "", "", "[^a^e][^eäh]%", 1),
        rule("c", "iey", "", "[czk]%^", 2, true),
        rule("c", "kc", "l", "[ck]{1;2}e%l", 3),
        rule("c", "kc", "", "[ck]{1;2}", 2),
        rule("c", "h", "", "[ck]{1;2}h%", 2),
        rule("c", "", "", "[ck]{1;2}", 1),
        rule("ç", "", "", "^s", 1),
        rule("e", "iy", "", "[^a^e][^y^iu]h%", 2),
        rule("e", "l", "f", "ei%lf", 3),
        rule("e", "e", "", "[^eä]{1;2}h%", 2),
        rule("e", "", "", "[^eä]h%", 1),
        rule("f", "aeilouy", "", "[fp]f%h%", 1),
        rule("f", "f", "", "f{1;2}", 2),
        rule("f", "", "", "f{1;2}", 1),
        rule("h", "n", "", "h%e%n", 2),
        rule("h", "e", "n", "h%e%n", 3),
        rule("h", "", "", "h%", 1),
        rule("i", "e", "", "[^iüy][eh]%", 2),
        rule("i", "g", "", "[^iüy][cgeh]%", 2),
        rule("i", "", "", "[^iüy][eh]%", 1),
        rule("j", "", "", "[ij]", 1),
        rule("k", "k", "", "[ck]{1;2}", 2),
        rule("k", "c", "", "k[ck]{1;2}", 2),
        rule("k", "", "", "[ck]{1;2}h%", 1),
        rule("l", "l", "", "l{1;2}", 2),
        rule("l", "", "", "l{1;2}", 1),
        rule("m", "m", "", "m{1;2}", 2),
        rule("m", "", "", "m{1;2}", 1),
        rule("n", "n", "", "n{1;2}", 2),
        rule("n", "", "", "n{1;2}", 1),
        rule("o", "e", "", "^oe%h%", 2),
        rule("o", "o", "", "^o{1;2}h%", 2),
        rule("o", "u", "", "^o%uh%", 2),
        rule("o", "", "", "^oh%", 1),
        rule("ö", "eö", "", "[^o^e][öeh]%", 2),
        rule("ö", "", "", "[^o^e][öeh]%", 1),
        rule("p", "h", "", "[pf]h%", 2),
        rule("p", "p", "", "p{1;2}", 2),
        rule("p", "", "", "p", 1),
        rule("s", "s", "", "^s{1;2}", 2),
        rule("s", "c", "", "^s[ck]%", 2),
        rule("s", "z", "", "^s[zc]h%", 2),
        rule("s", "ßç", "", "^s{1;2}", 2),
        rule("s", "", "", "^s{1;2}", 1),
        rule("ß", "sßç", "", "^s{1;3}", 2),
        rule("ß", "", "", "^s{1;2}", 1),
        rule("t", "h", "", "th%", 2),
        rule("t", "i", "e", "[tz]^i[eh]%", 3),
        rule("t", "i", "", "[tz]^i", 2),
        rule("t", "t", "", "t{1;2}h%", 2),
        rule("t", "z", "", "t%z", 2),
        rule("t", "", "", "th%", 1),
        rule("u", "e", "", "^ue%h%", 2),
        rule("u", "", "", "[^uv]h%", 1),
        rule("ü", "e", "", "[^u^i^y]e%h%", 2),
        rule("ü", "", "", "[^u^i^y]e%h%", 1),
        rule("y", "", "", "[^i^yü]", 1),
        rule("z", "", "", "t%[zc]", 1),
    };
    return table;
}

// A condition on a neighbour: empty accepts anything, else the neighbour must
// exist and be one of the listed letters.
bool fits(const QByteArray& allowed, int neighbour)
{
    return allowed.isEmpty() || (neighbour >= 0 && allowed.contains(static_cast<char>(neighbour)));
}

constexpr qsizetype MaxRunLetters = 80;

// Builds the tolerant pattern of a search word: plain letters wait in a run so
// that the rules see their neighbours; pattern syntax flushes the run first.
class PatternWriter
{
public:
    explicit PatternWriter(QByteArrayView word) : m_word(word) {}

    QByteArray run()
    {
        const CharSet& letters = WordLetters();
        qsizetype i = 0;
        while (i < m_word.size()) {
            const auto x = static_cast<unsigned char>(m_word[i]);
            if (letters[x]) {
                if (m_run.size() < MaxRunLetters)
                    m_run += static_cast<char>(x);
                m_lastCopied = false;
                ++m_elements;
                ++i;
            } else if (x == '*' || x == '?') {
                flush();
                m_out += static_cast<char>(x);
                m_lastCopied = true;
                ++m_elements;
                ++i;
            } else if (x == '[') {
                if (!copyClass(i))
                    return {};
            } else if (x == '%' || x == '@') {
                if (m_elements == 0)
                    return {};
                // A rewritten letter brings its own optional parts instead of
                // the modifier; a copied class, "^x" or "?" keeps it, so that
                // "[ae]%" stays optional.
                if (m_run.isEmpty() && m_lastCopied)
                    m_out += static_cast<char>(x);
                flushSplittingLast();
                ++i;
            } else if (x == '{') {
                if (!copyCount(i))
                    return {};
            } else if (x == '^') {
                flush();
                if (i + 1 >= m_word.size())
                    return {};
                m_out += m_word.sliced(i, 2);
                m_lastCopied = true;
                ++m_elements;
                i += 2;
            } else {
                return {};
            }
        }
        flush();
        if (PatternElementCount(m_out) > ExprStruct::MaxElements)
            return {};
        return m_out;
    }

private:
    void flush()
    {
        m_out += PhoneticRules(m_run);
        m_run.clear();
    }

    // Before a modifier the last letter is rewritten on its own, so that no
    // rule joins it with the letter before it.
    void flushSplittingLast()
    {
        if (m_run.isEmpty())
            return;
        if (m_run.size() > 1)
            m_out += PhoneticRules(QByteArrayView(m_run).chopped(1));
        m_out += PhoneticRules(QByteArrayView(m_run).last(1));
        m_run.clear();
    }

    bool copyClass(qsizetype& i)
    {
        flush();
        const qsizetype close = m_word.indexOf(']', i + 1);
        if (close < 0)
            return false;
        const QByteArrayView body = m_word.sliced(i + 1, close - i - 1);
        if (!ParseClass(body, WordLetters()))
            return false;
        m_out += '[';
        m_out += body;
        m_out += ']';
        m_lastCopied = true;
        ++m_elements;
        i = close + 1;
        return true;
    }

    bool copyCount(qsizetype& i)
    {
        flushSplittingLast();
        m_out += '{';
        if (m_elements == 0)
            return false;
        const qsizetype close = m_word.indexOf('}', i + 1);
        if (close < 0)
            return false;
        const QByteArrayView body = m_word.sliced(i + 1, close - i - 1);
        if (!ParseCount(body))
            return false;
        m_out += body;
        m_out += '}';
        i = close + 1;
        return true;
    }

    QByteArrayView m_word;
    QByteArray m_run;
    QByteArray m_out;
    int m_elements = 0; // pattern elements of the input so far, as Compile counts them
    bool m_lastCopied = false; // the last element was copied, not a letter of the run
};

}

QByteArray PhoneticRules(QByteArrayView letters, bool verbatim)
{
    if (verbatim)
        return letters.toByteArray();
    const auto letterAt = [&](qsizetype i) { return i < letters.size() ? static_cast<unsigned char>(letters[i]) : -1; };
    QByteArray out;
    qsizetype i = 0;
    while (i < letters.size()) {
        const auto c1 = static_cast<unsigned char>(letters[i]);
        const int c2 = letterAt(i + 1);
        const int c3 = letterAt(i + 2);
        const Rule* match = nullptr;
        for (const Rule& candidate : rules()) {
            if (candidate.letter == c1 && fits(candidate.next, c2) && fits(candidate.afterNext, c3)) {
                match = &candidate;
                break;
            }
        }
        if (!match) {
            out += static_cast<char>(c1);
            ++i;
            continue;
        }
        out += match->text;
        if (match->appendNext)
            out += static_cast<char>(c2);
        i += match->consumed;
    }
    return out;
}

QByteArray PhoneticPattern(QByteArrayView word)
{
    return PatternWriter(word).run();
}

}
