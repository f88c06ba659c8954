/*
 * Compiles a line-based markup source into blocks of token bytes, with word-break offsets and
 * block events (headings, pictures, links, targets, entries, book pages), and rebuilds the style
 * state at the end of a token stream. CompileMarkup cuts the source into lines, groups non-blank
 * lines into paragraphs, and recognises heading lines and lone \newpage lines; it passes each of
 * these to one Compiler. Heading and Paragraph each open a block with begin(), walk the text with
 * run(), and append the block with finish(). run() collects plain characters into the pending
 * word, turns backslash commands into tokens or events, and ends words at blanks. Hidden headings
 * and page breaks wait in carried state until the next block takes them over. Errors throw
 * SourceError with the block's line, and characters missing from the character table add warnings.
 */
#include "authoring/MarkupCompiler.h"

#include "authoring/PageTextBuilder.h"
#include "volume/Links.h"
#include "volume/PageTokens.h"
#include "volume/Unicode.h"

#include <QtEndian>

#include <functional>

namespace folianto::authoring {

namespace {

// Upper bound on the coded length of a \hidden word, checked before its token is written.
constexpr int MaxWordBytes = 127;
// Words above this length may end a line inside; parts are at most
// LongWordPart and, where cut at a hyphen, at least MinWordPart bytes.
constexpr int LongWordBytes = 36;
// Worked example: a 40-byte word with no hyphen, slash or escape is cut after 18 and again after
// 36 bytes, giving the parts 18, 18 and 4.
constexpr int LongWordPart = 18;
constexpr int MinWordPart = 5;
// The parts of a cut word must fit in one word token, whose length byte also carries the space
// flag.
static_assert(LongWordPart < MaxWordBytes);
// Spans nest by recursion through span() and run(), so this caps the depth of that recursion.
constexpr int MaxNesting = 64;

// Only these three characters separate words. readArg and hidden heading titles fold them to a
// plain space, while other whitespace counts as word text.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\n' || c == u'\t';
}

// Holds the state of one compilation. begin() resets per-block state, such as the styles in force,
// glue and pending blanks. The heading level, the siglum and the carried heading entries last
// across blocks, so headings and \bookpage are checked against the whole source.
class Compiler
{
public:
    Compiler(const VolumeManifest& manifest, CompiledText& out)
        : m_manifest(manifest)
        , m_out(out)
    {
    }

    // Heading levels may rise by at most one at a time. The first level must be 1, because
    // m_lastLevel starts at 0 and any level above 1 fails. A shown heading becomes its own block:
    // size level, title words, hard break, size level 0.
    void Heading(int level, bool shown, QStringView title, int line)
    {
        m_line = line;
        if (level > m_lastLevel + 1)
            fail(m_lastLevel == 0 ? QStringLiteral("Die erste Überschrift muss Ebene 1 haben.")
                                  : QStringLiteral("Überschrift springt von Ebene %1 auf %2.").arg(m_lastLevel).arg(level));
        m_lastLevel = level;
        // With a breakLevel of 2, headings of levels 1 and 2 start a new page and deeper ones do
        // not.
        const bool breaks = level <= m_manifest.breakLevel;
        if (!shown) {
            // The entry goes with the next block: its page is the page of that block.
            QString plain;
            for (QChar c : title)
                plain += isBlank(c) ? QChar(u' ') : c;
            // A hidden heading adds no tokens, so its event has offset 0, the start of the block
            // that will take it over.
            m_carried.push_back({ BlockEvent::Kind::Heading, 0, level, 'A', codedTitle(plain.simplified()) });
            m_carriedNewPage = m_carriedNewPage || breaks;
            return;
        }
        begin(line);
        m_block.newPage = m_block.newPage || breaks;
        m_block.keepWithNext = true;
        m_inHeading = true;
        m_headingTitle.clear();
        const int levelByte = level;
        emitCode(Token::SizeLevel, static_cast<std::uint8_t>(levelByte));
        m_level = level;
        qsizetype i = 0;
        // The title is parsed as top-level text, so a stray '}' in it fails. Commands in it work
        // as in a paragraph, and endWord collects the coded words into m_headingTitle.
        run(title, i, false);
        // The last word ends without a blank, so the collected title gets no trailing space from
        // it.
        endWord(false);
        m_inHeading = false;
        // The heading event goes after the carried entries and before any event that commands
        // inside the title added. Hidden headings met before this one therefore stay first, in
        // source order.
        m_block.events.insert(m_block.events.begin() + m_carriedCount,
            { BlockEvent::Kind::Heading, 0, level, 'A', m_headingTitle.trimmed() });
        // The hard break ends the title line before the size returns to 0 for the rest of the
        // block.
        emitCode(Token::HardBreak);
        emitCode(Token::SizeLevel, 0);
        m_level = 0;
        finish();
    }

    // Each paragraph becomes one block, ended by a hard break. Errors inside it report the
    // paragraph's first line, because m_line is not advanced line by line.
    void Paragraph(QStringView text, int line)
    {
        m_line = line;
        begin(line);
        qsizetype i = 0;
        run(text, i, false);
        endWord(false);
        emitCode(Token::HardBreak);
        finish();
    }

    // Several calls before the next block have the same effect as one.
    void NewPage() { m_carriedNewPage = true; }

    // Hidden headings after the last text would otherwise be lost. They get a block with no
    // tokens, so their page is the one after the last text.
    void End()
    {
        if (!m_carried.empty()) {
            // Entries after the last text point at an empty closing block.
            begin(m_line);
            finish();
        }
    }

private:
    // m_line is the first line of the current block, or the heading's line, not necessarily the
    // line where the fault lies.
    [[noreturn]] void fail(const QString& message) const { throw SourceError(m_line, message); }

    void warn(const QString& message) { m_out.warnings.append(QStringLiteral("Zeile %1: %2").arg(m_line).arg(message)); }

    // A coded text with more '?' than its source is taken to mean that some characters had no
    // entry in the table. Genuine question marks are subtracted by the count.
    QByteArray codedTitle(const QString& text)
    {
        const QByteArray coded = Unicode::FromDisplayText(text);
        if (coded.count('?') > text.count(u'?'))
            warn(QStringLiteral("Zeichen ohne Eintrag in der Zeichentabelle: %1").arg(text));
        return coded;
    }

    // The carried events move into the new block, and m_carriedCount keeps how many there are so
    // that Heading can insert its own event after them. The styles and values are reset because
    // every block starts from the default style.
    void begin(int line)
    {
        m_block = TextBlock {};
        m_block.line = line;
        m_block.newPage = m_carriedNewPage;
        m_block.events = std::move(m_carried);
        m_carriedCount = static_cast<std::ptrdiff_t>(m_block.events.size());
        m_carried.clear();
        m_carriedNewPage = false;
        m_glue = false;
        m_blankPending = false;
        m_lastWordLength = -1;
        m_italic = m_bold = m_underline = m_strike = 0;
        m_small = m_low = m_spaced = m_note = 0;
        m_level = 0;
        m_scale = 100;
        m_font = 0;
        m_colour = 0;
    }

    // m_block is left moved-from until the next begin().
    void finish() { m_out.blocks.push_back(std::move(m_block)); }

    QByteArray& t() { return m_block.tokens; }

    void emitCode(std::uint8_t code) { t().append(static_cast<char>(code)); }
    void emitCode(std::uint8_t code, std::uint8_t value)
    {
        t().append(static_cast<char>(code));
        t().append(static_cast<char>(value));
    }
    void emitRaw(const QByteArray& bytes) { t().append(bytes); }

    // Before a token that is not part of a word: the pending word ends here.
    void beforeToken()
    {
        endWord(false);
        if (m_blankPending)
            flushBlank();
    }

    // The break lies after the blank token. Its second member is -1 because no word length byte
    // belongs to it.
    void flushBlank()
    {
        emitCode(Token::Blank);
        m_blankPending = false;
        m_block.wordBreaks.push_back({ static_cast<int>(t().size()), -1 });
    }

    // Pending blanks and glue are settled only when a new word starts. Later characters of the
    // same word only append. Example: "\b{Haus}tür" emits Haus and BoldOff, then inserts a Joiner
    // right after the Haus token, so the index reads Haus Joiner BoldOff tür as one word.
    void addText(QStringView chars)
    {
        if (m_word.isEmpty()) {
            if (m_blankPending)
                flushBlank();
            if (m_glue) {
                // The word before ended at a command without a blank: the
                // index must see both parts as one word.
                t().insert(m_glueAt, static_cast<char>(Token::Joiner));
                shiftFrom(m_glueAt, 1);
                m_glue = false;
            }
        }
        m_word.append(chars);
    }

    // Events at the insertion offset move with the token that now follows the inserted byte. A
    // word break exactly at that offset stays in front of it.
    void shiftFrom(int at, int by)
    {
        for (BlockEvent& e : m_block.events) {
            if (e.offset >= at)
                e.offset += by;
        }
        for (WordBreak& b : m_block.wordBreaks) {
            if (b.offset > at)
                b.offset += by;
        }
    }

    // `blank` is true when a blank character ended the word. With an empty word and a blank, the
    // blank either goes onto the word that a command closed (glue) or, after an inline picture,
    // becomes a pending Blank token. Without a blank nothing happens.
    void endWord(bool blank)
    {
        if (m_word.isEmpty()) {
            if (!blank)
                return;
            if (m_glue) {
                // A blank after a command that closed a word: the word gets its blank.
                t()[m_lastWordLength] = static_cast<char>(t()[m_lastWordLength] | static_cast<char>(Token::SpaceAfterFlag));
                // The break offset is the current end of the tokens, which lies after any closing
                // codes emitted since that word.
                m_block.wordBreaks.push_back({ static_cast<int>(t().size()), m_lastWordLength });
                m_glue = false;
            } else if (m_objectBefore) {
                // The blank is only kept pending, so a blank that ends a paragraph after a picture
                // produces no token. Text or a token that follows writes it.
                m_blankPending = true;
            }
            // Cleared so that a run of blanks after a picture yields at most one Blank.
            m_objectBefore = false;
            return;
        }
        QByteArray coded = Unicode::FromDisplayText(m_word);
        if (coded.count('?') > m_word.count(u'?'))
            warn(QStringLiteral("Zeichen ohne Eintrag in der Zeichentabelle: %1").arg(m_word));
        if (m_inHeading) {
            // m_headingTitle holds coded bytes, with one space after each word that a blank ended.
            m_headingTitle += coded;
            if (blank)
                m_headingTitle += ' ';
        }
        m_word.clear();
        // A word too long for a line (numbers, chemical names) or for a token
        // continues in the next token; the line may end between the parts.
        if (coded.size() > LongWordBytes) {
            // Every part but the last is a word token without the space flag, followed by a Joiner
            // and a break after it, so the index still sees one word.
            for (const int cut : longWordCuts(coded)) {
                wordToken(coded.left(cut), false);
                emitCode(Token::Joiner);
                m_block.wordBreaks.push_back({ static_cast<int>(t().size()), -1 });
                coded.remove(0, cut);
            }
        }
        // Only the last part, or the whole word when it is short, carries the space flag.
        wordToken(coded, blank);
        m_objectBefore = false;
        if (blank) {
            m_glue = false;
            m_block.wordBreaks.push_back({ static_cast<int>(t().size()), m_lastWordLength });
        } else {
            // m_glueAt marks the end of this word token. A word that follows directly gets a
            // Joiner there, and a later blank sets this word's space flag instead.
            m_glue = true;
            m_glueAt = static_cast<int>(t().size());
        }
    }

    // Where a long word is cut, as lengths of its successive parts: after a
    // hyphen or slash where one comes, else every few characters; never
    // between the two bytes of an escape, never after the last character.
    static std::vector<int> longWordCuts(const QByteArray& coded)
    {
        std::vector<int> cuts;
        int start = 0;
        int lastMark = -1;
        bool lead = false;
        for (int k = 0; k < coded.size(); ++k) {
            const auto b = static_cast<unsigned char>(coded[k]);
            if (lead) {
                lead = false;
            } else if (b >= 1 && b <= 31) {
                lead = true;
                continue;
            }
            const int end = k + 1; // a cut after this character
            if (end >= coded.size())
                break;
            if (b == '-' || b == '/')
                lastMark = end;
            if (end - start >= LongWordPart) {
                // lastMark keeps the latest hyphen or slash, so the last one in the window wins.
                // It is reset after each cut, so a mark is never used twice.
                const int cut = lastMark > start + MinWordPart ? lastMark : end;
                cuts.push_back(cut - start);
                start = cut;
                lastMark = -1;
            }
        }
        return cuts;
    }

    // The layout is the code byte, then a length byte (ORed with the space flag when a blank
    // follows), then the coded bytes. m_lastWordLength keeps the index of the length byte so the
    // flag can be set later.
    void wordToken(const QByteArray& coded, bool blank)
    {
        emitCode(Token::Word);
        m_lastWordLength = static_cast<int>(t().size());
        t().append(static_cast<char>(coded.size() | (blank ? Token::SpaceAfterFlag : 0)));
        t().append(coded);
    }

    // A token with text after its fixed bytes.
    void textToken(std::uint8_t code, QByteArrayView fixed, const QString& text)
    {
        const QByteArray coded = codedTitle(text);
        // The 255-byte check comes before beforeToken, so the message names the text as the author
        // wrote it.
        if (coded.size() > 255)
            fail(QStringLiteral("Text zu lang (höchstens 255 Bytes): %1").arg(text));
        beforeToken();
        m_lastTokenStart = static_cast<int>(t().size());
        emitRaw(PageTextBuilder().AnyToken(code, fixed, coded).text());
    }

    // The value is truncated to 16 bits. Callers pass numbers that numberArg limited to 0..0xFFFF.
    static QByteArray le16(int value)
    {
        QByteArray bytes(2, Qt::Uninitialized);
        qToLittleEndian(static_cast<std::uint16_t>(value), bytes.data());
        return bytes;
    }
    static QByteArray le32(std::int32_t value)
    {
        QByteArray bytes(4, Qt::Uninitialized);
        qToLittleEndian(value, bytes.data());
        return bytes;
    }

    // Expects i at '{' and leaves i after the matching '}'. \\, \{ and \} become the plain
    // characters. Other backslashes are kept. Unescaped braces nest and stay in the text:
    // "{a{b}c}" yields "a{b}c". Blanks fold to spaces, and a missing brace fails.
    QString readArg(QStringView s, qsizetype& i, const QString& command)
    {
        if (i >= s.size() || s[i] != u'{')
            fail(QStringLiteral("\\%1: { erwartet").arg(command));
        ++i;
        QString arg;
        int depth = 0;
        while (i < s.size()) {
            const QChar c = s[i];
            if (c == u'\\' && i + 1 < s.size()) {
                const QChar next = s[i + 1];
                if (next == u'\\' || next == u'{' || next == u'}') {
                    arg += next;
                    i += 2;
                    continue;
                }
            }
            if (c == u'{')
                ++depth;
            if (c == u'}' && depth-- == 0) {
                ++i;
                return arg;
            }
            arg += isBlank(c) ? QChar(u' ') : c;
            ++i;
        }
        fail(QStringLiteral("\\%1: } fehlt").arg(command));
    }

    // The argument is trimmed and read as a decimal integer. Both bounds are inclusive, and
    // anything else fails with the range in the message.
    int numberArg(QStringView s, qsizetype& i, const QString& command, int low, int high)
    {
        const QString text = readArg(s, i, command).trimmed();
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok || value < low || value > high)
            fail(QStringLiteral("\\%1: Zahl von %2 bis %3 erwartet, nicht \"%4\"").arg(command).arg(low).arg(high).arg(text));
        return value;
    }

    // run(nested) returns with i on the closing brace, which is skipped here. The word that ends
    // at the brace is closed without a blank, so it is glued to text that follows directly.
    // Callers emit their closing codes after this returns, so those codes come after the word
    // token.
    void span(QStringView s, qsizetype& i, const QString& command)
    {
        if (i >= s.size() || s[i] != u'{')
            fail(QStringLiteral("\\%1: { erwartet").arg(command));
        // Spans nest by recursion: a bound keeps a hostile source from exhausting the stack.
        if (++m_depth > MaxNesting)
            fail(QStringLiteral("Befehle zu tief verschachtelt (höchstens %1 Ebenen)").arg(MaxNesting));
        ++i;
        run(s, i, true);
        --m_depth;
        if (i >= s.size())
            fail(QStringLiteral("\\%1: } fehlt").arg(command));
        ++i;
        endWord(false);
    }

    // The depth counter makes nested spans of the same style emit only the outer pair: \i{a \i{b}
    // c} gives one ItalicOn and one ItalicOff. center, right and nojustify pass a fresh local
    // counter, so each of their spans emits its own pair.
    void toggleSpan(QStringView s, qsizetype& i, const QString& command, int& depth, std::uint8_t on, std::uint8_t off)
    {
        beforeToken();
        if (depth++ == 0)
            emitCode(on);
        span(s, i, command);
        if (--depth == 0)
            emitCode(off);
    }

    // Token 8 replaces the whole style: the styles in force are repeated after it.
    void emitLevel(int level)
    {
        emitCode(Token::SizeLevel, static_cast<std::uint8_t>(level));
        if (m_italic)
            emitCode(Token::ItalicOn);
        if (m_bold)
            emitCode(Token::BoldOn);
        if (m_underline)
            emitCode(Token::UnderlineOn);
        if (m_strike)
            emitCode(Token::StrikeOn);
    }

    // The value is swapped in for the body and the previous one is restored and emitted
    // afterwards, so nested spans unwind in order. Example: \size{3}{x} at level 0 emits level 3,
    // x, then level 0, each followed by the styles in force.
    void valueSpan(QStringView s, qsizetype& i, const QString& command, int& value, int newValue,
        const std::function<void(int)>& emitValue)
    {
        beforeToken();
        const int previous = value;
        value = newValue;
        emitValue(newValue);
        span(s, i, command);
        value = previous;
        emitValue(previous);
    }

    // A name listed among the manifest's tags gives its position in that list. Otherwise the name
    // must be a decimal from 0 to 255.
    int tagKind(const QString& name)
    {
        const qsizetype byName = m_manifest.tags.indexOf(name);
        if (byName >= 0)
            return static_cast<int>(byName);
        bool ok = false;
        const int number = name.toInt(&ok);
        if (!ok || number < 0 || number > 255)
            fail(QStringLiteral("\\tag: unbekannte Art \"%1\" (ein tag des Manifests oder 0 bis 255)").arg(name));
        return number;
    }

    // Reads name, width and height in this order. The event records the offset of the picture
    // token, and the token's fixed bytes are width and height as little-endian 16-bit values.
    void picture(QStringView s, qsizetype& i, const QString& command, std::uint8_t code)
    {
        const QString name = readArg(s, i, command).trimmed();
        const int w = numberArg(s, i, command, 0, 0xFFFF);
        const int h = numberArg(s, i, command, 0, 0xFFFF);
        if (name.isEmpty())
            fail(QStringLiteral("\\%1: Bildname fehlt").arg(command));
        const QByteArray coded = codedTitle(name);
        beforeToken();
        m_block.events.push_back({ BlockEvent::Kind::Picture, static_cast<int>(t().size()), 0, 'A', coded });
        emitRaw(PageTextBuilder().AnyToken(code, le16(w) + le16(h), coded).text());
        // Only an inline picture makes a following blank become a Blank token.
        m_objectBefore = code == Token::InlinePicture;
    }

    // Every branch either consumes its arguments and body or fails. Arguments are read before
    // beforeToken, so the pending word ends where the token is written.
    void command(const QString& name, const QString& option, QStringView s, qsizetype& i)
    {
        if (name == QLatin1String("i"))
            toggleSpan(s, i, name, m_italic, Token::ItalicOn, Token::ItalicOff);
        else if (name == QLatin1String("b"))
            toggleSpan(s, i, name, m_bold, Token::BoldOn, Token::BoldOff);
        else if (name == QLatin1String("u"))
            toggleSpan(s, i, name, m_underline, Token::UnderlineOn, Token::UnderlineOff);
        else if (name == QLatin1String("s"))
            toggleSpan(s, i, name, m_strike, Token::StrikeOn, Token::StrikeOff);
        else if (name == QLatin1String("small"))
            toggleSpan(s, i, name, m_small, Token::SmallTopOn, Token::SmallTopOff);
        else if (name == QLatin1String("low"))
            toggleSpan(s, i, name, m_low, Token::SmallBaseOn, Token::SmallBaseOff);
        else if (name == QLatin1String("spaced"))
            toggleSpan(s, i, name, m_spaced, Token::SpacingOn, Token::SpacingOff);
        else if (name == QLatin1String("note"))
            toggleSpan(s, i, name, m_note, Token::NoteOn, Token::NoteOff);
        else if (name == QLatin1String("center")) {
            int depth = 0;
            toggleSpan(s, i, name, depth, Token::CentreOn, Token::CentreOff);
        } else if (name == QLatin1String("right")) {
            int depth = 0;
            toggleSpan(s, i, name, depth, Token::RightOn, Token::RightOff);
        } else if (name == QLatin1String("nojustify")) {
            int depth = 0;
            toggleSpan(s, i, name, depth, Token::UnjustifiedOn, Token::UnjustifiedOff);
        } else if (name == QLatin1String("size")) {
            const int level = numberArg(s, i, name, 0, 6);
            valueSpan(s, i, name, m_level, level, [this](int v) { emitLevel(v); });
        } else if (name == QLatin1String("scale")) {
            const int scale = numberArg(s, i, name, 1, 255);
            valueSpan(s, i, name, m_scale, scale, [this](int v) { emitCode(Token::SizeScale, static_cast<std::uint8_t>(v)); });
        } else if (name == QLatin1String("font")) {
            const int font = numberArg(s, i, name, 0, 3);
            valueSpan(s, i, name, m_font, font, [this](int v) { emitCode(Token::Font, static_cast<std::uint8_t>(v)); });
        } else if (name == QLatin1String("colour") || name == QLatin1String("color")) {
            const int colour = numberArg(s, i, name, 0, 10);
            valueSpan(s, i, name, m_colour, colour, [this](int v) { emitCode(Token::Colour, static_cast<std::uint8_t>(v)); });
        } else if (name == QLatin1String("tag")) {
            // The same kind byte follows the opening marker and the closing marker around the
            // span.
            const int kind = tagKind(readArg(s, i, name).trimmed());
            beforeToken();
            emitCode(Token::CountedWordA, static_cast<std::uint8_t>(kind));
            span(s, i, name);
            emitCode(Token::CountedWordB, static_cast<std::uint8_t>(kind));
        } else if (name == QLatin1String("link")) {
            const QString target = readArg(s, i, name).trimmed();
            // Targets are matched by their normalised key, and a key left empty by normalisation
            // is rejected.
            const QByteArray key = Links::Normalise(codedTitle(target));
            if (key.isEmpty())
                fail(QStringLiteral("\\link: Ziel ohne Buchstaben oder Ziffern"));
            textToken(Token::LinkToPage, le32(0), target);
            // The page field lies right after the code byte of the token just written.
            m_block.events.push_back({ BlockEvent::Kind::LinkFixup, m_lastTokenStart + 1, 0, 'A', key });
            span(s, i, name);
            emitCode(Token::LinkEnd);
        } else if (name == QLatin1String("ref")) {
            textToken(Token::LinkTarget, {}, readArg(s, i, name).trimmed());
            span(s, i, name);
            emitCode(Token::LinkEnd);
        } else if (name == QLatin1String("pagelink")) {
            const int page = numberArg(s, i, name, 1, 0x7FFFFFFF);
            beforeToken();
            emitRaw(PageTextBuilder().CodeInt32(Token::PageLink, page).text());
            span(s, i, name);
            emitCode(Token::LinkEnd);
        } else if (name == QLatin1String("url")) {
            textToken(Token::ExternalLink, {}, readArg(s, i, name).trimmed());
            span(s, i, name);
            emitCode(Token::ExternalLinkEnd);
        } else if (name == QLatin1String("linktext")) {
            textToken(Token::LinkText, {}, readArg(s, i, name));
        } else if (name == QLatin1String("index")) {
            const QString word = readArg(s, i, name).trimmed();
            beforeToken();
            emitCode(Token::AnchorNext);
            span(s, i, name);
            // The index word token comes after the span's text, and AnchorNext comes before it.
            textToken(Token::IndexWord, {}, word);
        } else if (name == QLatin1String("hidden")) {
            const QString word = readArg(s, i, name).trimmed();
            const QByteArray coded = codedTitle(word);
            if (coded.isEmpty() || coded.size() > MaxWordBytes)
                fail(QStringLiteral("\\hidden: Wort mit 1 bis 127 Bytes erwartet"));
            beforeToken();
            emitRaw(PageTextBuilder().AnyToken(Token::HiddenWord, {}, coded).text());
            // Text after a hidden word starts a new word, not a continuation of the word before
            // it.
            m_glue = false;
        } else if (name == QLatin1String("nocount")) {
            beforeToken();
            emitRaw(PageTextBuilder().AnyToken(Token::SkipNextWord, {}, {}).text());
        } else if (name == QLatin1String("target")) {
            const QString target = readArg(s, i, name).trimmed();
            const QByteArray key = Links::Normalise(codedTitle(target));
            if (key.isEmpty())
                fail(QStringLiteral("\\target: Name ohne Buchstaben oder Ziffern"));
            // Targets and entries add only an event at the current offset and write no token.
            m_block.events.push_back({ BlockEvent::Kind::Target, static_cast<int>(t().size()), 0, 'A', key });
        } else if (name == QLatin1String("entry")) {
            const QString keyword = readArg(s, i, name).trimmed();
            const QString group = option.isEmpty() ? QStringLiteral("A") : option.trimmed();
            if (group.size() != 1 || group[0] < u'A' || group[0] > u'H')
                fail(QStringLiteral("\\entry: Gruppe A bis H erwartet, nicht \"%1\"").arg(group));
            if (keyword.isEmpty() || keyword.contains(u'#'))
                fail(QStringLiteral("\\entry: Stichwort leer oder mit \"#\""));
            m_block.events.push_back({ BlockEvent::Kind::Entry, static_cast<int>(t().size()), 0,
                static_cast<char>(group[0].unicode()), codedTitle(keyword) });
        } else if (name == QLatin1String("picture")) {
            picture(s, i, name, Token::Picture);
        } else if (name == QLatin1String("img")) {
            picture(s, i, name, Token::InlinePicture);
        } else if (name == QLatin1String("siglum")) {
            const QString siglum = readArg(s, i, name).trimmed();
            if (siglum.isEmpty())
                fail(QStringLiteral("\\siglum: Sigel fehlt"));
            textToken(Token::Siglum, {}, siglum);
            // The siglum stays in force for later blocks and is what \bookpage events carry.
            m_siglum = codedTitle(siglum);
        } else if (name == QLatin1String("bookpage")) {
            const int bookPage = numberArg(s, i, name, 1, 0x3FFF);
            if (m_siglum.isEmpty())
                fail(QStringLiteral("\\bookpage ohne vorangehendes \\siglum"));
            beforeToken();
            m_block.events.push_back({ BlockEvent::Kind::BookPage, static_cast<int>(t().size()), bookPage, 'A', m_siglum });
            // The event offset is the start of the book page token.
            emitRaw(PageTextBuilder().CodeWord16(Token::BookPage, static_cast<std::uint16_t>(bookPage)).text());
        } else if (name == QLatin1String("label")) {
            const int label = numberArg(s, i, name, 0, 254);
            if (label >= m_manifest.labels.size())
                fail(QStringLiteral("\\label: das Manifest hat keine Quelle %1").arg(label));
            beforeToken();
            emitCode(Token::SourceLabel, static_cast<std::uint8_t>(label));
        } else if (name == QLatin1String("br")) {
            beforeToken();
            m_blankPending = false;
            emitCode(Token::HardBreak);
            // After a line break, following text begins a new word.
            m_glue = false;
        } else if (name == QLatin1String("soft")) {
            beforeToken();
            m_blankPending = false;
            emitCode(Token::SoftBreak);
            m_glue = false;
        } else if (name == QLatin1String("gap")) {
            beforeToken();
            emitCode(Token::HalfLine);
            m_glue = false;
        } else if (name == QLatin1String("tab")) {
            const int x = numberArg(s, i, name, 0, 1000);
            beforeToken();
            emitRaw(PageTextBuilder().CodeWord16(Token::Tab, static_cast<std::uint16_t>(x)).text());
            m_glue = false;
        } else if (name == QLatin1String("char")) {
            const QString hex = readArg(s, i, name).trimmed();
            bool ok = false;
            const uint code = hex.toUInt(&ok, 16);
            if (!ok || code == 0 || code > 0x10FFFF)
                fail(QStringLiteral("\\char: hexadezimaler Zeichencode erwartet, nicht \"%1\"").arg(hex));
            // The character joins the pending word like typed text, so "Fu\char{df}e" stays one
            // word.
            const char32_t ch = code;
            addText(QString::fromUcs4(&ch, 1));
        } else if (name == QLatin1String("newpage")) {
            // A \newpage is only taken when it stands alone on a line, which CompileMarkup handles
            // before the paragraph text reaches this point.
            fail(QStringLiteral("\\newpage muss allein auf einer Zeile stehen"));
        } else {
            fail(QStringLiteral("Unbekannter Befehl: \\%1").arg(name));
        }
        m_lastTokenStart = -1;
    }

    // Text up to the closing brace of a span (nested) or the end.
    void run(QStringView s, qsizetype& i, bool nested)
    {
        qsizetype textStart = -1;
        const auto flushText = [&] {
            if (textStart >= 0) {
                addText(s.mid(textStart, i - textStart));
                textStart = -1;
            }
        };
        while (i < s.size()) {
            const QChar c = s[i];
            if (c == u'}') {
                flushText();
                if (nested)
                    return;
                fail(QStringLiteral("} ohne passende {"));
            }
            if (c == u'{') {
                flushText();
                fail(QStringLiteral("{ ohne Befehl (für das Zeichen selbst: \\{)"));
            }
            if (c == u'\\') {
                flushText();
                if (i + 1 < s.size() && (s[i + 1] == u'\\' || s[i + 1] == u'{' || s[i + 1] == u'}')) {
                    addText(s.mid(i + 1, 1));
                    i += 2;
                    continue;
                }
                qsizetype j = i + 1;
                // Names are ASCII letters only, so "\b{x}" names b, and a non-ASCII letter ends
                // the name.
                while (j < s.size() && s[j].isLetter() && s[j].unicode() < 128)
                    ++j;
                const QString name = s.mid(i + 1, j - i - 1).toString();
                if (name.isEmpty())
                    fail(QStringLiteral("\\ ohne Befehlsnamen (für das Zeichen selbst: \\\\)"));
                i = j;
                QString option;
                if (i < s.size() && s[i] == u'[') {
                    // The option runs to the first ']' and does not nest.
                    const qsizetype close = s.indexOf(u']', i);
                    if (close < 0)
                        fail(QStringLiteral("\\%1: ] fehlt").arg(name));
                    option = s.mid(i + 1, close - i - 1).toString();
                    i = close + 1;
                }
                command(name, option, s, i);
                continue;
            }
            if (isBlank(c)) {
                flushText();
                endWord(true);
                ++i;
                continue;
            }
            if (textStart < 0)
                textStart = i;
            ++i;
        }
        flushText();
    }

    const VolumeManifest& m_manifest;
    CompiledText& m_out;
    TextBlock m_block;
    std::vector<BlockEvent> m_carried;
    std::ptrdiff_t m_carriedCount = 0;
    bool m_carriedNewPage = false;
    int m_line = 0;
    int m_lastLevel = 0;
    QString m_word;
    bool m_glue = false;
    int m_glueAt = 0;
    int m_lastWordLength = -1;
    int m_lastTokenStart = -1;
    bool m_blankPending = false;
    bool m_objectBefore = false;
    bool m_inHeading = false;
    QByteArray m_headingTitle;
    QByteArray m_siglum;
    int m_italic = 0, m_bold = 0, m_underline = 0, m_strike = 0;
    int m_small = 0, m_low = 0, m_spaced = 0, m_note = 0;
    int m_level = 0, m_scale = 100, m_font = 0, m_colour = 0;
    int m_depth = 0;
};

}

// Lines are numbered from firstLine. A blank line, a heading line or a lone \newpage ends the
// current paragraph. Example: "==* Vorwort" is a hidden heading of level 2, while "===== x" or
// "=x" stay paragraph text.
CompiledText CompileMarkup(const QString& text, int firstLine, const VolumeManifest& manifest)
{
    CompiledText out;
    Compiler compiler(manifest, out);
    const QStringView all(text);
    QString paragraph;
    int paragraphLine = 0;
    const auto endParagraph = [&] {
        if (!paragraph.isEmpty())
            compiler.Paragraph(paragraph, paragraphLine);
        paragraph.clear();
    };
    qsizetype pos = 0;
    // Starts one below firstLine because each line increments it before use.
    int line = firstLine - 1;
    while (pos < all.size()) {
        qsizetype end = all.indexOf(u'\n', pos);
        if (end < 0)
            end = all.size();
        const QStringView raw = all.mid(pos, end - pos);
        // When the text has no final newline, end equals the size, and this moves pos past the end
        // to stop the loop.
        pos = end + 1;
        ++line;
        const QStringView trimmed = raw.trimmed();
        if (trimmed.isEmpty()) {
            endParagraph();
            continue;
        }
        if (trimmed.startsWith(u'=')) {
            qsizetype level = 0;
            while (level < trimmed.size() && trimmed[level] == u'=')
                ++level;
            const bool hidden = level < trimmed.size() && trimmed[level] == u'*';
            const qsizetype textAt = level + (hidden ? 1 : 0);
            // A heading needs one to four '=' signs, an optional '*', and then a space.
            if (level <= 4 && textAt < trimmed.size() && trimmed[textAt] == u' ') {
                endParagraph();
                const QStringView title = trimmed.mid(textAt).trimmed();
                if (title.isEmpty())
                    throw SourceError(line, QStringLiteral("Überschrift ohne Titel"));
                compiler.Heading(static_cast<int>(level), !hidden, title, line);
                continue;
            }
        }
        if (trimmed == QLatin1String("\\newpage")) {
            endParagraph();
            compiler.NewPage();
            continue;
        }
        if (paragraph.isEmpty())
            paragraphLine = line;
        else
            paragraph += u'\n';
        // Lines are added untrimmed and joined with '\n'. The compiler treats '\n' as a blank, and
        // leading blanks end no word when none is pending.
        paragraph += raw;
    }
    endParagraph();
    compiler.End();
    return out;
}

// Replays a token stream (sized by TokenSize) to find the styles, values, label and open link in
// force at its end, and returns tokens that set them up again. A size of zero or less stops the
// scan.
QByteArray ResumeTokens(QByteArrayView tokens)
{
    bool italic = false, bold = false, underline = false, strike = false;
    bool smallTop = false, smallBase = false, spaced = false, note = false, centre = false, right = false;
    int level = 0, scale = 100, font = 0, colour = 0, label = -1, unjustified = 0;
    QByteArray link;
    for (qsizetype pos = 0; pos < tokens.size();) {
        const int size = TokenSize(tokens, pos);
        if (size <= 0)
            break;
        const auto code = static_cast<std::uint8_t>(tokens[pos]);
        const auto byte1 = size > 1 ? static_cast<std::uint8_t>(tokens[pos + 1]) : std::uint8_t(0);
        switch (code) {
        case Token::ItalicOn: italic = true; break;
        case Token::ItalicOff: italic = false; break;
        case Token::BoldOn: bold = true; break;
        case Token::BoldOff: bold = false; break;
        case Token::UnderlineOn: underline = true; break;
        case Token::UnderlineOff: underline = false; break;
        case Token::StrikeOn: strike = true; break;
        case Token::StrikeOff: strike = false; break;
        case Token::SizeLevel:
            level = byte1;
            // A size level clears these four styles, as in the compiler, where emitLevel repeats
            // them after it.
            italic = bold = underline = strike = false;
            break;
        case Token::SizeScale: scale = byte1; break;
        case Token::Font: font = byte1; break;
        case Token::Colour: colour = byte1; break;
        case Token::SourceLabel: label = byte1; break;
        case Token::SmallTopOn: smallTop = true; break;
        case Token::SmallTopOff: smallTop = false; break;
        case Token::SmallBaseOn: smallBase = true; break;
        case Token::SmallBaseOff: smallBase = false; break;
        case Token::SpacingOn: spaced = true; break;
        case Token::SpacingOff: spaced = false; break;
        case Token::NoteOn: note = true; break;
        case Token::NoteOff: note = false; break;
        case Token::CentreOn: centre = true; break;
        case Token::CentreOff: centre = false; break;
        case Token::RightOn: right = true; break;
        case Token::RightOff: right = false; break;
        // Unjustified spans are counted, not flagged, because the compiler writes a pair for every
        // nested span.
        case Token::UnjustifiedOn: ++unjustified; break;
        // Clamped so that an Off without an On cannot make the count negative.
        case Token::UnjustifiedOff: unjustified = std::max(0, unjustified - 1); break;
        case Token::LinkTarget:
        case Token::LinkToPage:
        case Token::PageLink:
        case Token::ExternalLink:
            // The whole token, with its fixed bytes and text, is kept so that the rebuilt tokens
            // start inside the same link.
            link = tokens.sliced(pos, size).toByteArray();
            break;
        case Token::LinkEnd:
        case Token::ExternalLinkEnd:
            link.clear();
            break;
        default:
            break;
        }
        pos += size;
    }
    QByteArray out;
    const auto put = [&out](std::uint8_t code) { out.append(static_cast<char>(code)); };
    const auto put2 = [&out](std::uint8_t code, int value) {
        out.append(static_cast<char>(code));
        out.append(static_cast<char>(value));
    };
    // The level comes first, because a later size level would clear the four styles written after
    // it. Values at their defaults are not written.
    if (level != 0)
        put2(Token::SizeLevel, level);
    if (italic)
        put(Token::ItalicOn);
    if (bold)
        put(Token::BoldOn);
    if (underline)
        put(Token::UnderlineOn);
    if (strike)
        put(Token::StrikeOn);
    if (scale != 100)
        put2(Token::SizeScale, scale);
    if (font != 0)
        put2(Token::Font, font);
    if (colour != 0)
        put2(Token::Colour, colour);
    if (label >= 0)
        put2(Token::SourceLabel, label);
    if (smallTop)
        put(Token::SmallTopOn);
    if (smallBase)
        put(Token::SmallBaseOn);
    if (spaced)
        put(Token::SpacingOn);
    if (note)
        put(Token::NoteOn);
    if (centre)
        put(Token::CentreOn);
    if (right)
        put(Token::RightOn);
    for (int k = 0; k < unjustified; ++k)
        put(Token::UnjustifiedOn);
    // The open link goes last, after all style tokens.
    out.append(link);
    return out;
}

}
