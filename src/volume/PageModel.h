#pragma once

#include "volume/SeitenStream.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <string>
#include <vector>

namespace folianto {

// One element of a parsed screen page. Atoms are numbered from 1 in parse
// order; stored passages, markers and search hits refer to these numbers.
struct Atom
{
    static constexpr std::int32_t NotInText = -1;

    std::int32_t offset = NotInText; // position of the token in PageModel::text
    std::uint8_t code = 0;
    // Not stored in the text: a blank the parse inserts (code 0, one blank), or
    // the end-of-page atom that closes a damaged page (code 3).
    bool inserted = false;
};

// One word of the page as the full-text index counts it, numbered from 1.
struct PageWord
{
    int firstAtom = 0; // 0 for words without atoms (tokens 129 and 130)
    int lastAtom = 0;
    std::int32_t textOffset = 0; // the plain run in PageModel::wordText; empty for index words
    std::int32_t textLength = 0;
};

struct PageParseOptions
{
    int formatVersion = 1;
    // Edition rule: a word with escaped characters counts only when they are all Cyrillic.
    bool countOnlyCyrillicEscapes = false;
};

// A screen page parsed into atoms and word numbers, without any drawing: the
// page painter, the volume's work page and the index writer share it.
class PageModel
{
public:
    // The parse never reads outside the record: a token that runs past its end
    // or an unknown code ends the page there.
    static PageModel Parse(PageRecord record, PageParseOptions options);

    // Inserted blanks are placed only while this holds; the limit mirrors the
    // room the stored format reserves for them after the text, so that atom
    // numbers stay those that stored positions were made with.
    static bool InsertionFits(qsizetype textLength, int insertedSoFar, qsizetype readCursor);

    int AtomCount() const { return static_cast<int>(m_atoms.size()); }
    int WordCount() const { return static_cast<int>(m_words.size()); }
    int PictureCount() const { return m_pictureCount; }
    // False when the page ended at damaged data instead of its end-of-page token.
    bool Complete() const { return m_complete; }

    // n in 1..AtomCount(), 1..WordCount().
    const Atom& atom(int n) const { return m_atoms[static_cast<std::size_t>(n - 1)]; }
    const PageWord& word(int n) const { return m_words[static_cast<std::size_t>(n - 1)]; }
    const std::vector<Atom>& atoms() const { return m_atoms; }
    const std::vector<PageWord>& words() const { return m_words; }

    // The bytes of atom n's token; an inserted blank gives the token 0, 1.
    QByteArrayView atomToken(int n) const;
    // The coded text of a token with text (word, hidden word, index word, ...).
    QByteArrayView atomText(int n) const;
    // The plain Windows-1252 run of word n, as the index stores it.
    QByteArrayView wordText(int n) const;

    // The page text with the parse's rewrites (blank flags of words cleared,
    // size scale 120 read as 110).
    const QByteArray& text() const { return m_text; }
    // The record's capacities, which size the page's atom and word lists.
    std::uint16_t AtomCapacity() const { return m_atomCapacity; }
    std::uint16_t WordCapacity() const { return m_wordCapacity; }

private:
    std::uint16_t m_atomCapacity = PageRecord::DefaultAtomCapacity;
    std::uint16_t m_wordCapacity = PageRecord::DefaultWordCapacity;
    QByteArray m_text;
    std::vector<Atom> m_atoms;
    std::vector<PageWord> m_words;
    std::string m_wordText; // the plain runs of all words, one after the other
    int m_pictureCount = 0;
    bool m_complete = false;
};

}
