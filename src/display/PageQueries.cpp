/*
 * Answers questions about one page from its token model, its computed layout, or both, and pulls
 * plain text out of it. HitTest, BookPageAt and BookPageBefore walk the atoms in order and carry
 * state from control tokens, such as the font, the pending link or the open note, to the words
 * that follow. ExtractRange builds plain lines from an atom range and can also record where each
 * atom's coded text landed. WordWalker keeps a cursor between calls, so FirstWord must come before
 * NextWord, and it joins hyphenated parts into one word.
 */
#include "display/PageQueries.h"

#include "app/Cp1252.h"
#include "app/TextRules.h"
#include "display/PageLayout.h"
#include "display/PageTokenData.h"
#include "volume/PageModel.h"
#include "volume/PageTokens.h"
#include "volume/Unicode.h"

#include <algorithm>

namespace folianto {

namespace {

bool isBreak(std::uint8_t code)
{
    return code == Token::HardBreak || code == Token::SoftBreak;
}

bool joinsNext(std::uint8_t code)
{
    return code == Token::Hyphen || code == Token::Joiner || code == Token::HyphenCk;
}

// Bounded by both counts, so a layout built from a different atom count never indexes past the
// model or the layout.
int atomCount(const PageModel& model, const PageLayout& layout)
{
    return std::min(model.AtomCount(), layout.atomCount());
}

}

// Walks every atom in order, because link, font and note tokens come before the words they apply
// to. Pictures are tested first and win at once. Among word and blank atoms the checks run in this
// order: keyword arrow, link, filter hit, note. Fields set by earlier link tokens stay filled
// whatever kind is returned.
bool HitTest(const PageModel& model, const PageLayout& layout, int x, int y, std::uint8_t hitColour, HitResult& hit)
{
    hit = HitResult {};
    std::uint8_t pending = HitResult::None;
    bool symbolFont = false;
    int noteStart = 0;
    const int count = atomCount(model, layout);
    for (int n = 1; n <= count; ++n) {
        const std::uint8_t code = model.atom(n).code;
        const AtomLayout& a = layout.atom(n);
        const QByteArrayView token = model.atomToken(n);
        if ((code == Token::Picture || code == Token::InlinePicture) && model.PictureCount() > 0 && a.contains(x, y)) {
            hit.Kind = HitResult::Picture;
            QByteArray name = model.atomText(n).toByteArray();
            // Trailing '#' and '$' markers are stripped before the name is cut to 12 bytes.
            while (!name.isEmpty() && (name.endsWith('#') || name.endsWith('$')))
                name.chop(1);
            hit.PictureName = name.left(12);
            return true;
        }
        switch (code) {
        case Token::Font:
            symbolFont = TokenByte(token, 1) == 1;
            break;
        case Token::ExternalLink:
            hit.Address = model.atomText(n).toByteArray();
            pending = HitResult::ExternalLink;
            break;
        case Token::LinkTarget:
            hit.Target = model.atomText(n).toByteArray();
            hit.TargetPage = 0;
            pending = HitResult::Link;
            break;
        case Token::LinkToPage:
            hit.Target = model.atomText(n).toByteArray();
            hit.TargetPage = TokenI32(token, 1);
            pending = HitResult::Link;
            break;
        case Token::PageLink:
            hit.Target.clear();
            hit.TargetPage = TokenI32(token, 1);
            pending = HitResult::Link;
            break;
        case Token::BookPageReference:
            hit.Target.clear();
            hit.TargetPage = TokenI32(token, 5);
            hit.TargetBookPage = TokenU16(token, 3);
            pending = HitResult::BookPageReference;
            break;
        case Token::LinkText:
            hit.LinkText = model.atomText(n).toByteArray();
            break;
        case Token::NoteOn:
            noteStart = n;
            break;
        case Token::NoteOff:
            noteStart = 0;
            break;
        default:
            break;
        }
        if (code != Token::Word && code != Token::Blanks)
            continue;
        if (!a.contains(x, y))
            continue;
        // The range is the 16 atoms after the arrow, n+1..n+16, cut at the page end.
        if (code == Token::Word && symbolFont && !a.isLink && model.atomText(n) == QByteArrayView("\xF0")) {
            hit.Kind = HitResult::KeywordArrow;
            hit.RangeFirst = n + 1;
            hit.RangeLast = std::min(model.AtomCount(), n + 16);
            return true;
        }
        // A link atom is reported with the kind of the most recent link token passed. `pending` is
        // never cleared, so `isLink` decides.
        if (a.isLink && pending != HitResult::None) {
            hit.Kind = pending;
            return true;
        }
        if (code == Token::Word && a.filterColour == hitColour) {
            hit.Kind = HitResult::FilterHit;
            return true;
        }
        // The note text runs from after NoteOn to NoteOff, or to the page end. Blanks give one
        // space, and a break gives one space only if the text is non-empty and does not already
        // end in one.
        if (noteStart > 0) {
            hit.Kind = HitResult::Note;
            for (int m = noteStart + 1; m <= model.AtomCount() && model.atom(m).code != Token::NoteOff; ++m) {
                const std::uint8_t c = model.atom(m).code;
                if (c == Token::Word)
                    hit.NoteText += model.atomText(m);
                else if (c == Token::Blanks)
                    hit.NoteText += ' ';
                else if (isBreak(c) && !hit.NoteText.isEmpty() && !hit.NoteText.endsWith(' '))
                    hit.NoteText += ' ';
            }
            return true;
        }
    }
    return false;
}

int AtomAt(const PageLayout& layout, int x, int y)
{
    for (int n = 1; n <= layout.atomCount(); ++n) {
        if (layout.atom(n).contains(x, y))
            return n;
    }
    return 0;
}

// Stops at the first word that reaches the pointer: on the pointer's line once its right edge
// passes x, or on any later line. Marks met before it are in force. Words on earlier lines have
// bottom < y and top < y, so they never stop the walk.
BookPagePlace BookPageAt(const PageModel& model, const PageLayout& layout, int x, int y)
{
    BookPagePlace place;
    const int count = atomCount(model, layout);
    for (int n = 1; n <= count; ++n) {
        const std::uint8_t code = model.atom(n).code;
        if (code == Token::Word) {
            const AtomLayout& a = layout.atom(n);
            if ((a.screenRight() >= x && a.bottom >= y) || a.top >= y)
                break;
        } else if (code == Token::BookPage) {
            place.bookPage = TokenU16(model.atomToken(n), 1);
        } else if (code == Token::Siglum) {
            place.siglum = model.atomText(n).toByteArray();
        }
    }
    return place;
}

// Once a mark has been seen, the walk stops at `limit`. Until then it runs on, so the first mark
// after `limit` is taken when none precedes it. Example with marks at 10 and 40: limit 30 gives
// 10, and limit 5 also gives 10, stopping at atom 11.
BookPagePlace BookPageBefore(const PageModel& model, int limit)
{
    BookPagePlace place;
    bool seen = false;
    for (int n = 1; n <= model.AtomCount(); ++n) {
        if (seen && n >= limit)
            break;
        const std::uint8_t code = model.atom(n).code;
        if (code == Token::BookPage) {
            place.bookPage = TokenU16(model.atomToken(n), 1);
            seen = true;
        } else if (code == Token::Siglum) {
            place.siglum = model.atomText(n).toByteArray();
        } else if (code == Token::SourceLabel) {
            place.sourceLabel = TokenByte(model.atomToken(n), 1);
        }
    }
    return place;
}

QByteArray NormaliseExtractedLine(QByteArrayView plain)
{
    // Only typographic quotes, dashes and a few letters (138 to 159) change;
    // most lines hold none of them.
    const auto replaced = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 138 && byte <= 159;
    };
    // This fast path returns a copy unchanged when no byte lies in 138..159.
    if (std::none_of(plain.begin(), plain.end(), replaced))
        return plain.toByteArray();
    QByteArray line;
    line.reserve(plain.size() + plain.size() / 4);
    for (char c : plain) {
        if (!replaced(c)) {
            line += c;
            continue;
        }
        // A byte in 138..159 without a case below is kept as it is; 141, for example, passes
        // through.
        switch (static_cast<unsigned char>(c)) {
        case 139: case 145: case 146: case 147: case 148: case 155: line += '\''; break;
        case 150: case 151: line += '-'; break;
        case 156: line += "oe"; break;
        case 140: line += "OE"; break;
        case 154: line += 's'; break;
        case 138: line += 'S'; break;
        case 159: line += 'Y'; break;
        default: line += c; break;
        }
    }
    return line;
}

QList<QByteArray> ExtractRange(const PageModel& model, int first, int last, bool join)
{
    return ExtractRange(model, first, last, join, nullptr);
}

// A line closes at a hard break, a half line or, without `join`, a soft break. An end-of-page
// token stops the walk. Each finished line is made plain and normalised, and the coded form goes
// to `places` when requested.
QList<QByteArray> ExtractRange(const PageModel& model, int first, int last, bool join, ExtractedPlaces* places)
{
    QList<QByteArray> lines;
    if (!ClampAtomRange(model.AtomCount(), first, last))
        return lines;
    QByteArray line;
    bool hyphen = false;
    bool softBreak = false;
    bool symbolFont = false;
    // This lambda is used at every line end and once for the rest of the line after the loop, so
    // recording and normalising stay in step.
    auto finish = [&] {
        if (places)
            places->codedLines.append(line);
        lines.append(NormaliseExtractedLine(Unicode::PlainText(line)));
        line.clear();
    };
    for (int n = first; n <= last; ++n) {
        const std::uint8_t code = model.atom(n).code;
        if (code == Token::EndOfPage)
            break;
        const int lineBefore = static_cast<int>(lines.size());
        const int sizeBefore = static_cast<int>(line.size());
        switch (code) {
        case Token::Blanks:
            // Blanks right after a joined soft break are dropped, since the join already added one
            // space. Symbol-font text is never copied.
            if (!symbolFont && !softBreak)
                line += QByteArray(TokenByte(model.atomToken(n), 1), ' ');
            hyphen = false;
            break;
        case Token::Word:
            if (!symbolFont)
                line += model.atomText(n);
            hyphen = softBreak = false;
            break;
        case Token::Hyphen:
        case Token::HyphenCk:
            hyphen = true;
            break;
        case Token::Font:
            symbolFont = TokenByte(model.atomToken(n), 1) == 1;
            break;
        case Token::SoftBreak:
            // In join mode a soft break after a hyphen drops the line's last byte so the parts run
            // together; otherwise one space replaces the break. Neither case ends the line.
            if (join) {
                if (hyphen)
                    line.chop(1);
                else
                    line += ' ';
                softBreak = true;
                hyphen = false;
                break;
            }
            [[fallthrough]];
        case Token::HardBreak:
        case Token::HalfLine:
            finish();
            hyphen = softBreak = false;
            break;
        default:
            break;
        }
        // An atom that closed a line gets an empty range at the old end of that line, since `line`
        // has already been cleared.
        if (places) {
            const bool ended = lines.size() != lineBefore;
            places->atoms.push_back({ n, lineBefore, sizeBefore, ended ? sizeBefore : static_cast<int>(line.size()), ended });
        }
    }
    if (!line.isEmpty()) {
        // A remainder reaching the model's last atom in join mode gets "+++" appended.
        if (join && last == model.AtomCount())
            line += "+++";
        finish();
    }
    return lines;
}

std::optional<QList<QByteArray>> ExtractText(const PageModel& model, bool wholePage, int tempFirst, int tempLast, bool join)
{
    if (wholePage)
        return ExtractRange(model, 1, model.AtomCount(), join);
    // A first atom of 0 or less means no temporary range exists.
    if (tempFirst <= 0)
        return std::nullopt;
    return ExtractRange(model, tempFirst, tempLast, join);
}

bool JoinsSoftBreaks(int scaledSoftwareBuild, bool earlyEdition)
{
    return scaledSoftwareBuild >= 300 || !earlyEdition;
}

std::pair<int, int> WordAtoms(const PageModel& model, int word)
{
    if (word < 1 || word > model.WordCount())
        return { 1, 1 };
    return { model.word(word).firstAtom, model.word(word).lastAtom };
}

int BibliographicNotePage(const PageModel& model)
{
    for (int n = 1; n <= model.AtomCount(); ++n) {
        if (model.atom(n).code == Token::BibliographicNote)
            return TokenI32(model.atomToken(n), 1);
    }
    return 0;
}

QByteArray ArticleAddress(const PageModel& model)
{
    for (int n = 1; n <= model.AtomCount(); ++n) {
        if (model.atom(n).code == Token::ExternalLink) {
            const QByteArrayView address = model.atomText(n);
            if (address.startsWith("wa://"))
                return address.sliced(5).toByteArray();
        }
    }
    return {};
}

// Example with atomCount 50: 60..40 is swapped to 40..60 and clamped to 40..50, which gives true;
// 0..0 fails because last < 1.
bool ClampAtomRange(int atomCount, int& first, int& last)
{
    if (first > last)
        std::swap(first, last);
    if (atomCount < 1 || last < 1 || first > atomCount)
        return false;
    first = std::max(first, 1);
    last = std::min(last, atomCount);
    return true;
}

QByteArray NormaliseWord(QByteArrayView plain)
{
    QByteArray text;
    text.reserve(plain.size());
    for (char c : plain) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes below 32 are kept, any other non-word byte becomes a blank. After trimming and
        // lowering, runs of blanks collapse to one.
        text += IsWordByte(byte) || byte < 32 ? c : ' ';
    }
    text = Cp1252Lower(text.trimmed());
    while (text.contains("  "))
        text.replace("  ", " ");
    return text;
}

bool WordWalker::FirstWord(bool normalise, int& distance, QByteArray& text)
{
    m_cursor = 0;
    return NextWord(normalise, distance, text);
}

// This finds the next Word after the cursor. While the atom after the current part joins the next,
// it skips to the next Word or HiddenWord. It drops the last byte unless the link is a Joiner, and
// appends that part. A join with no later word ends the loop and keeps the text as it is.
bool WordWalker::NextWord(bool normalise, int& distance, QByteArray& text)
{
    const int count = m_model.AtomCount();
    int n = m_cursor + 1;
    while (n <= count && m_model.atom(n).code != Token::Word)
        ++n;
    if (n > count) {
        m_cursor = count;
        return false;
    }
    const int previous = m_cursor;
    QByteArray coded = m_model.atomText(n).toByteArray();
    while (n < count && joinsNext(m_model.atom(n + 1).code)) {
        const std::uint8_t link = m_model.atom(n + 1).code;
        int next = n + 2;
        while (next <= count && m_model.atom(next).code != Token::Word && m_model.atom(next).code != Token::HiddenWord)
            ++next;
        if (next > count)
            break;
        if (link != Token::Joiner && !coded.isEmpty())
            coded.chop(1);
        coded += m_model.atomText(next);
        n = next;
    }
    // The distance counts the joined parts too: the walk goes on from the
    // last of them, so a running sum of distances is always the atom of the
    // word's last part. Counted only to the first part, every joined word
    // would put the words after it that many atoms too early.
    distance = n - previous;
    // Example: cursor 3, a word at 5, a hyphen at 6 and its second part at 8 give distance 5 and a
    // new cursor of 8.
    m_cursor = n;
    text = Unicode::PlainText(coded);
    if (normalise)
        text = NormaliseWord(text);
    return true;
}

}
