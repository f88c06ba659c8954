/*
 * Parses one stored screen page into numbered atoms and index words in a single forward pass.
 * PageModel::Parse reserves the lists and hands the record's text to a Parser, which walks it with
 * TokenSize and TokenText. The parser appends one atom per token, plus inserted atoms for blanks
 * and for a damaged end, and records words for index tokens and for runs of word bytes. It
 * rewrites a few bytes in that text as it goes, so text() returns the rewritten form.
 */
#include "volume/PageModel.h"

#include "app/TextRules.h"
#include "volume/PageTokens.h"
#include "volume/Unicode.h"

#include <algorithm>
#include <array>

namespace folianto {

namespace {

// The stored format keeps inserted blanks as two-byte tokens filled downward
// from this offset past the text; they may not reach the read cursor.
constexpr qsizetype InsertionAreaTop = 1031;
// Joined parts are kept to this many bytes in all; a part that arrives after the cap is reached
// adds nothing.
constexpr qsizetype JoinedWordCap = 255;
constexpr char InsertedBlankToken[2] = { 0, 1 };

// The word characters of plain text, looked up per byte.
const std::array<bool, 256>& wordBytes()
{
    // Filled once, on the first call, from IsWordByte, so splitting words costs one lookup per
    // byte.
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t {};
        for (int b = 0; b < 256; ++b)
            t[static_cast<std::size_t>(b)] = IsWordByte(static_cast<unsigned char>(b));
        return t;
    }();
    return table;
}

// Example: for "ab", byte 5, "c", i goes 0, 1, 2, then 4, so 2 is returned; a byte 1..31 at the
// very end counts alone.
qsizetype lastCharacterStart(QByteArrayView coded)
{
    // A byte 1..31 and the byte after it are one character.
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < coded.size()) {
        start = i;
        const auto byte = static_cast<unsigned char>(coded[i]);
        i += (byte >= 1 && byte <= 31 && i + 1 < coded.size()) ? 2 : 1;
    }
    return start;
}

// Running state of one parse: the read cursor, the blanks inserted so far, a blank owed after a
// word, the parts of a word broken over hyphens or joiners, and the anchor for index words.
class Parser
{
public:
    Parser(QByteArray& text, PageParseOptions options, std::vector<Atom>& atoms, std::vector<PageWord>& words,
        std::string& wordText)
        : m_data(text.data()) // detaches once; every access below is plain
        , m_text(m_data, text.size())
        , m_options(options)
        , m_atoms(atoms)
        , m_words(words)
        , m_wordText(wordText)
    {
    }

    // Returns true when the page ended with its end-of-page token.
    bool run(int& pictureCount);

private:
    // A refused blank gets no inserted atom, which keeps atom numbers as the stored format's limit
    // would have them.
    bool insertBlank()
    {
        if (!PageModel::InsertionFits(m_text.size(), m_inserted, m_cursor))
            return false;
        ++m_inserted;
        return true;
    }
    void word(int atomNumber, int size);
    void completeWord(int atomNumber, QByteArrayView lastPart);

    char* m_data;
    QByteArrayView m_text;
    PageParseOptions m_options;
    std::vector<Atom>& m_atoms;
    std::vector<PageWord>& m_words;
    std::string& m_wordText;

    qsizetype m_cursor = 0;
    int m_inserted = 0;
    bool m_pendingSpace = false;
    QByteArray m_joined;
    QByteArray m_plain;
    int m_joinedStart = 0;
    // First atom of later index words; it stays 1 until an anchor word or an AnchorNext token
    // moves it.
    int m_anchor = 1;
    bool m_anchorPending = false;
    bool m_skipNextWord = false;
};

// Each pass first places the blank owed by the previous word, then reads one token. An atom's
// number is the list size right after its push, so numbers start at 1. Word tokens advance the
// cursor inside word(); all other tokens advance below. A zero size, from a token past the end or
// an unknown code, closes the page with an inserted end atom and returns false.
bool Parser::run(int& pictureCount)
{
    for (;;) {
        if (m_pendingSpace) {
            if (insertBlank())
                m_atoms.push_back({ Atom::NotInText, Token::Blanks, true });
            m_pendingSpace = false;
        }
        const int size = TokenSize(m_text, m_cursor);
        if (size == 0) {
            m_atoms.push_back({ Atom::NotInText, Token::EndOfPage, true });
            return false;
        }
        const auto code = static_cast<std::uint8_t>(m_text[m_cursor]);
        m_atoms.push_back({ static_cast<std::int32_t>(m_cursor), code, false });
        const int atomNumber = static_cast<int>(m_atoms.size());
        switch (code) {
        case Token::Word:
        case Token::HiddenWord:
            word(atomNumber, size);
            continue;
        case Token::SkipNextWord:
            m_skipNextWord = true;
            break;
        case Token::AnchorNext:
            m_anchorPending = true;
            break;
        case Token::IndexWord:
            // An index word has no text: it spans from the current anchor atom to this one.
            m_words.push_back({ m_anchor, atomNumber, 0, 0 });
            break;
        case Token::Blank:
            // With room left, the stored blank is reported as an inserted one; otherwise it stays
            // an atom at its offset.
            if (insertBlank())
                m_atoms.back() = { Atom::NotInText, Token::Blanks, true };
            break;
        case Token::CountedWordA:
        case Token::CountedWordB:
            // From format 3 on, these count as words without atoms or text; before that, they get
            // no word number.
            if (m_options.formatVersion >= 3)
                m_words.push_back({ 0, 0, 0, 0 });
            break;
        case Token::Picture:
        case Token::InlinePicture:
            ++pictureCount;
            break;
        case Token::SizeScale:
            // Rewritten in the page buffer itself, so text() and every later read see 110.
            if (static_cast<std::uint8_t>(m_text[m_cursor + 1]) == 120)
                m_data[m_cursor + 1] = static_cast<char>(110);
            break;
        default:
            break;
        }
        m_cursor += size;
        if (code == Token::EndOfPage)
            return true;
    }
}

// The space flag is cleared in the buffer and becomes a blank that run() inserts before the next
// token. The token after the word decides whether the word is complete or only a part, kept to be
// joined with what follows.
void Parser::word(int atomNumber, int size)
{
    const qsizetype lengthPos = m_cursor + 1;
    const auto lengthByte = static_cast<std::uint8_t>(m_text[lengthPos]);
    if (lengthByte & Token::SpaceAfterFlag) {
        m_data[lengthPos] = static_cast<char>(lengthByte & ~Token::SpaceAfterFlag);
        m_pendingSpace = true;
    }
    const QByteArrayView wordBytes = TokenText(m_text, m_cursor);
    if (wordBytes.size() == 1) {
        const auto ch = static_cast<std::uint8_t>(wordBytes[0]);
        if (ch == 160 || ch == 164)
            m_anchor = atomNumber;
    }
    if (m_anchorPending) {
        m_anchor = atomNumber;
        m_anchorPending = false;
    }
    m_cursor += size;
    const int next = m_cursor < m_text.size() ? static_cast<std::uint8_t>(m_text[m_cursor]) : -1;
    if (next == Token::Hyphen || next == Token::HyphenCk || next == Token::Joiner) {
        if (m_joined.isEmpty())
            m_joinedStart = atomNumber;
        // Before a line-break hyphen the hyphen belongs to the break, not to the word.
        const QByteArrayView part
            = next == Token::Joiner ? wordBytes : wordBytes.first(lastCharacterStart(wordBytes));
        m_joined.append(part.first(std::min(part.size(), JoinedWordCap - m_joined.size())));
        return;
    }
    completeWord(atomNumber, wordBytes);
}

// The coded form is the joined parts plus this last one; the plain form comes from
// Unicode::PlainText only when a byte 1..31 or 127 occurs. A counted word adds one PageWord per
// run of word bytes, each spanning from the first part's atom to this one. The skip flag and the
// joined parts are reset even for words that are not counted.
void Parser::completeWord(int atomNumber, QByteArrayView lastPart)
{
    // Most words are neither joined nor hold escapes: then they are their own plain form.
    QByteArrayView coded = lastPart;
    if (!m_joined.isEmpty()) {
        m_joined.append(lastPart);
        coded = m_joined;
    }
    QByteArrayView plain = coded;
    const bool needsPlain = std::any_of(coded.begin(), coded.end(), [](char ch) {
        const auto byte = static_cast<unsigned char>(ch);
        return (byte >= 1 && byte <= 31) || byte == 127;
    });
    if (needsPlain) {
        m_plain = Unicode::PlainText(coded);
        plain = m_plain;
    }
    bool counted = !m_skipNextWord;
    // Under the edition rule, an escaped word whose plain form differs counts only when
    // IsCyrillicWord accepts it.
    if (counted && m_options.countOnlyCyrillicEscapes && needsPlain && plain != coded && !Unicode::IsCyrillicWord(coded))
        counted = false;
    const int first = m_joinedStart != 0 ? m_joinedStart : atomNumber;
    if (counted) {
        const std::array<bool, 256>& isWord = wordBytes();
        const auto wordAt = [&](qsizetype i) { return isWord[static_cast<unsigned char>(plain[i])]; };
        qsizetype i = 0;
        while (i < plain.size()) {
            if (!wordAt(i)) {
                ++i;
                continue;
            }
            const qsizetype start = i;
            while (i < plain.size() && wordAt(i))
                ++i;
            m_words.push_back({ first, atomNumber, static_cast<std::int32_t>(m_wordText.size()),
                static_cast<std::int32_t>(i - start) });
            m_wordText.append(plain.data() + start, static_cast<std::size_t>(i - start));
        }
    }
    m_joined.resize(0);
    m_joinedStart = 0;
    m_skipNextWord = false;
}

}

// Blanks take two bytes each below textLength + 1031 and must stay above the cursor. Example: for
// a 10-byte text with the cursor at 9, 1041 − 2k > 9 holds up to k = 515, so 516 blanks fit.
bool PageModel::InsertionFits(qsizetype textLength, int insertedSoFar, qsizetype readCursor)
{
    return textLength + InsertionAreaTop - 2 * static_cast<qsizetype>(insertedSoFar) > readCursor;
}

PageModel PageModel::Parse(PageRecord record, PageParseOptions options)
{
    PageModel page;
    page.m_text = std::move(record.text);
    page.m_atomCapacity = record.atomCapacity;
    page.m_wordCapacity = record.wordCapacity;
    // The stored format gives room for A + 100 atoms and W + 200 words; more only grows the lists.
    // A damaged header may claim 65,535 of each for a page of a few bytes, and a page has hardly
    // more atoms or words than bytes, so the text bounds the room reserved as well.
    const auto textSize = static_cast<std::size_t>(page.m_text.size());
    page.m_atoms.reserve(std::min<std::size_t>(record.atomCapacity, textSize) + 100);
    page.m_words.reserve(std::min<std::size_t>(record.wordCapacity, textSize) + 200);
    page.m_wordText.reserve(textSize);
    Parser parser(page.m_text, options, page.m_atoms, page.m_words, page.m_wordText);
    page.m_complete = parser.run(page.m_pictureCount);
    return page;
}

QByteArrayView PageModel::atomToken(int n) const
{
    const Atom& a = atom(n);
    // An inserted atom has no bytes in the text: the blank reports the token 0, 1 and the closing
    // atom a single byte 3.
    if (a.inserted)
        return a.code == Token::Blanks ? QByteArrayView(InsertedBlankToken, 2) : QByteArrayView("\x03", 1);
    return QByteArrayView(m_text).sliced(a.offset, TokenSize(m_text, a.offset));
}

QByteArrayView PageModel::atomText(int n) const
{
    const Atom& a = atom(n);
    if (a.inserted)
        return {};
    return TokenText(m_text, a.offset);
}

QByteArrayView PageModel::wordText(int n) const
{
    const PageWord& w = word(n);
    // Index words and counted words have length 0, so their view is empty.
    return QByteArrayView(m_wordText.data() + w.textOffset, w.textLength);
}

}
