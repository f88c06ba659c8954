/*
 * Breaks compiled text blocks into lines and fills them into screen pages, measuring each
 * candidate with the reader's own page parse and layout. PageFitter fits the page geometry to its
 * text metrics once, at construction. BreakLines must run on each block first: it inserts the soft
 * breaks and fills the `breaks` that Paginate uses to split an oversized block. Paginate builds
 * PagePlans, turns each into page text with AssemblePage, and asks Fits. Fits checks byte size,
 * inserted blanks, parse completeness, picture count and the bottom edge. Each fit test costs a
 * full parse and layout, so Paginate searches block counts instead of trying every count.
 */
#include "authoring/Paginator.h"

#include "display/CodedText.h"
#include "display/PageLayout.h"
#include "volume/PageModel.h"
#include "volume/PageTokens.h"

#include <algorithm>

namespace folianto::authoring {

namespace {

// Inserted blanks need room after the page text; the parse stops inserting
// at about 516 of them. Pages stay well below.
constexpr int MaxBlankedWords = 480;
// A page with more picture tokens than this fails Fits.
constexpr int MaxPictures = 32;
// The page record's length field has 16 bits.
constexpr qsizetype MaxPageBytes = 0xFFFF;

// Counts the word and hidden-word tokens that have the space-after flag set, which is the number
// of blanks the parse will insert. It also reports any book-page token through `hasBookPage`. The
// scan stops at the first token whose size cannot be read.
int blankedWords(QByteArrayView text, bool& hasBookPage)
{
    int count = 0;
    for (qsizetype pos = 0; pos < text.size();) {
        const int size = TokenSize(text, pos);
        if (size <= 0)
            break;
        const auto code = static_cast<std::uint8_t>(text[pos]);
        if ((code == Token::Word || code == Token::HiddenWord)
            && (static_cast<std::uint8_t>(text[pos + 1]) & Token::SpaceAfterFlag))
            ++count;
        if (code == Token::BookPage)
            hasBookPage = true;
        pos += size;
    }
    return count;
}

PageModel parse(const QByteArray& text)
{
    PageRecord record;
    // The length is clipped to the 16-bit field; Fits refuses longer texts before it ever parses
    // them.
    record.length = static_cast<std::uint16_t>(std::min<qsizetype>(text.size(), MaxPageBytes));
    record.text = text;
    return PageModel::Parse(std::move(record), { 4, false });
}

}

// m_geometry is fitted using m_metrics, so this relies on m_metrics being declared before
// m_geometry in the class, as it is.
PageFitter::PageFitter()
    : m_geometry(PageGeometry::Fit(m_metrics, DisplayFonts::Global(), PageGeometry::LogicalWidth,
        PageGeometry::LogicalHeight))
{
}

// The page is laid out in justified format with the chosen book-page setting. The result is the
// largest atom bottom, or 0 for a page with no atoms. Atoms are numbered from 1.
int PageFitter::Bottom(const QByteArray& pageText, bool showBookPages)
{
    const PageModel model = parse(pageText);
    LayoutOptions options;
    options.justifiedFormat = true;
    options.showBookPages = showBookPages;
    const PageLayout layout = LayoutPage(model, m_metrics, DisplayFonts::Global(), m_geometry, options);
    int bottom = 0;
    for (int a = 1; a <= layout.atomCount(); ++a)
        bottom = std::max(bottom, layout.atom(a).bottom);
    return bottom;
}

void PageFitter::BreakLines(TextBlock& block)
{
    // Works on a copy ending in an end-of-page token, so the parse sees a whole page. The block
    // itself changes only when the chosen breaks are inserted below.
    QByteArray text = block.tokens;
    text.append(static_cast<char>(Token::EndOfPage));
    // Centred and right-aligned lines move their atoms; measured unaligned,
    // the positions keep adding up. Code 9 is a one-byte token without meaning.
    for (qsizetype pos = 0; pos < text.size();) {
        const int size = TokenSize(text, pos);
        if (size <= 0)
            break;
        const auto code = static_cast<std::uint8_t>(text[pos]);
        if (code >= Token::CentreOn && code <= Token::RightOff)
            text[pos] = 9;
        pos += size;
    }
    const PageModel model = parse(text);
    LayoutOptions options;
    options.justifiedFormat = true;
    // Laid out without line breaks, the atoms stand on one long line: their x
    // positions add up, and a line ending at a gap starts the next line at the
    // left margin, moved by the gap's x.
    const PageLayout layout = LayoutPage(model, m_metrics, DisplayFonts::Global(), m_geometry, options);
    const int left = m_geometry.leftMargin;
    // The right limit is the x where the right margin begins.
    const int right = m_geometry.width - m_geometry.rightMargin;
    const std::vector<WordBreak>& gaps = block.wordBreaks;
    // Indices into wordBreaks, collected in ascending order because the atoms are walked from left
    // to right.
    std::vector<std::size_t> chosen;
    std::size_t next = 0;
    // `pending` is the last gap at or before the current atom. `pendingStart` is the left x of the
    // first measured atom after that gap, where a new line would begin. `shift` is how far the
    // current line's atoms stand to the right of their place after the last chosen break.
    int pending = -1;
    bool pendingStarted = false;
    int pendingStart = 0;
    int shift = 0;
    for (int a = 1; a <= model.AtomCount(); ++a) {
        const Atom& atom = model.atom(a);
        // Inserted atoms, such as blanks from space flags, and atoms without a source offset
        // cannot be matched to a gap.
        if (!atom.inserted && atom.offset >= 0) {
            // Moves past every gap up to this atom's offset; the last of them becomes the
            // candidate, and its start is not yet measured.
            while (next < gaps.size() && gaps[next].offset <= atom.offset) {
                pending = static_cast<int>(next++);
                pendingStarted = false;
            }
        }
        const std::uint8_t code = atom.code;
        if (code == Token::HardBreak || code == Token::SoftBreak || code == Token::Picture || code == Token::Tab
            || code == Token::AbsoluteY) {
            // The layout starts a new line (or a new x) here itself.
            shift = 0;
            pending = -1;
            continue;
        }
        const bool content = code == Token::Word || code == Token::InlinePicture;
        if (!content && code != Token::Blanks && code != Token::Blank)
            continue;
        const AtomLayout& l = layout.atom(a);
        // The first measured atom after the gap fixes where the new line would start.
        if (pending >= 0 && !pendingStarted) {
            pendingStart = l.left;
            pendingStarted = true;
        }
        // A word or inline picture whose shifted right edge passes the right limit ends the line
        // at the pending gap. The exception is a gap whose line would start at or left of the
        // margin, since breaking there gains nothing. Example: left 50, right 950, pendingStart
        // 1020, and a word ending at 1100 with shift 0. The gap is chosen and shift becomes 970,
        // so a later word ending at 1900 measures 930 and stays on the new line.
        if (content && l.right - shift > right && pending >= 0 && pendingStarted && pendingStart - shift > left) {
            chosen.push_back(static_cast<std::size_t>(pending));
            shift = pendingStart - left;
            pending = -1;
        }
    }
    // Inserting from the last gap backwards keeps the offsets of the earlier gaps valid.
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
        const WordBreak& gap = gaps[*it];
        // The line now ends at this gap, so the word's space-after flag is cleared and no blank is
        // inserted there.
        if (gap.flagAt >= 0)
            block.tokens[gap.flagAt] = static_cast<char>(block.tokens[gap.flagAt] & ~static_cast<char>(Token::SpaceAfterFlag));
        block.tokens.insert(gap.offset, static_cast<char>(Token::SoftBreak));
        // Every event at or after the gap moves one byte for the inserted break; an event exactly
        // at the gap ends up after the break.
        for (BlockEvent& e : block.events) {
            if (e.offset >= gap.offset)
                ++e.offset;
        }
    }
    // The old gap offsets no longer hold after the insertions.
    block.wordBreaks.clear();
    block.breaks.clear();
    for (qsizetype pos = 0; pos < block.tokens.size();) {
        const int size = TokenSize(block.tokens, pos);
        if (size <= 0)
            break;
        const auto code = static_cast<std::uint8_t>(block.tokens[pos]);
        pos += size;
        // A break that is the block's last token is not recorded, because a cut there would leave
        // an empty rest.
        if ((code == Token::HardBreak || code == Token::SoftBreak) && pos < block.tokens.size())
            block.breaks.push_back(static_cast<int>(pos));
    }
}

// The cheap checks run first (byte size, inserted blanks), then the parse, then one or two
// layouts.
bool PageFitter::Fits(const QByteArray& pageText)
{
    if (pageText.size() > MaxPageBytes)
        return false;
    bool hasBookPage = false;
    if (blankedWords(pageText, hasBookPage) > MaxBlankedWords)
        return false;
    const PageModel model = parse(pageText);
    if (!model.Complete() || model.PictureCount() > MaxPictures)
        return false;
    if (Bottom(pageText, false) > Limit())
        return false;
    // Shown book-page marks take room in the line: the page must fit with them too.
    return !hasBookPage || Bottom(pageText, true) <= Limit();
}

// In plans built by Paginate, only the first segment can start inside a block. ResumeTokens
// restores the formatting in force at that offset.
QByteArray AssemblePage(const std::vector<TextBlock>& blocks, const PagePlan& plan)
{
    QByteArray text;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const PageSegment& s = plan[i];
        const QByteArray& tokens = blocks[static_cast<std::size_t>(s.block)].tokens;
        if (i == 0 && s.begin > 0)
            text += ResumeTokens(QByteArrayView(tokens).first(s.begin));
        text.append(tokens.constData() + s.begin, s.end - s.begin);
    }
    text.append(static_cast<char>(Token::EndOfPage));
    return text;
}

std::vector<PagePlan> Paginate(const std::vector<TextBlock>& blocks, PageFitter& fitter, QStringList& warnings,
    const std::function<void(int, int)>& progress)
{
    std::vector<PagePlan> pages;
    const int n = static_cast<int>(blocks.size());
    int b = 0;
    // `b` and `offset` give the next unplaced text: block b from that byte on. `guess` is the
    // block count of the last whole-block page, where the next search starts.
    int offset = 0;
    int guess = 1;
    // plan(k) takes the rest of block b and then the next k - 1 whole blocks.
    const auto plan = [&](int k) {
        PagePlan p;
        p.push_back({ b, offset, static_cast<int>(blocks[static_cast<std::size_t>(b)].tokens.size()) });
        for (int j = b + 1; j < b + k; ++j)
            p.push_back({ j, 0, static_cast<int>(blocks[static_cast<std::size_t>(j)].tokens.size()) });
        return p;
    };
    const auto fits = [&](const PagePlan& p) { return fitter.Fits(AssemblePage(blocks, p)); };
    while (b < n) {
        // `limit` is the next block that starts a new page, or n; a page never takes blocks across
        // it.
        int limit = b + 1;
        while (limit < n && !blocks[static_cast<std::size_t>(limit)].newPage)
            ++limit;
        const int most = limit - b;
        if (!fits(plan(1))) {
            // Not even this block fits an empty page: split it between words.
            const TextBlock& block = blocks[static_cast<std::size_t>(b)];
            const int end = static_cast<int>(block.tokens.size());
            std::vector<int> cuts;
            // Candidate cuts are the line starts strictly inside the part of the block still to be
            // placed.
            for (int cut : block.breaks) {
                if (cut > offset && cut < end)
                    cuts.push_back(cut);
            }
            const auto fitsTo = [&](int cut) { return fits(PagePlan { { b, offset, cut } }); };
            // A binary search for the last cut that still fits, assuming that a shorter piece fits
            // whenever a longer one does.
            int lo = 0, hi = static_cast<int>(cuts.size()) - 1, best = -1;
            while (lo <= hi) {
                const int mid = (lo + hi) / 2;
                if (fitsTo(cuts[static_cast<std::size_t>(mid)])) {
                    best = mid;
                    lo = mid + 1;
                } else {
                    hi = mid - 1;
                }
            }
            // If no cut fits, the page takes everything up to the first line start, or the whole
            // rest if there is none, and a warning is added. Each page still moves past at least
            // one line.
            int cut = best >= 0 ? cuts[static_cast<std::size_t>(best)] : (cuts.empty() ? end : cuts.front());
            if (best < 0)
                warnings.append(QStringLiteral("Zeile %1: Inhalt passt auf keine Bildschirmseite (Seite %2)")
                                    .arg(block.line).arg(pages.size() + 1));
            pages.push_back(PagePlan { { b, offset, cut } });
            // The cut reaches the end only when there were no line starts to cut at.
            if (cut >= end) {
                ++b;
                offset = 0;
            } else {
                offset = cut;
            }
        } else {
            // The largest count of whole blocks that fits, searched from the last page's count.
            int good = 1;
            int bad = most + 1;
            // Trying the last page's count first can settle one bound with a single test.
            int probe = std::clamp(guess, 1, most);
            if (probe > 1) {
                if (fits(plan(probe)))
                    good = probe;
                else
                    bad = probe;
            }
            // Gallop up from the known good count, then halve the gap.
            int step = 1;
            // With most = 20 and good = 1, the counts tested are 2, 4, 8, 16 and 20. If 8 fits and
            // 16 does not, the halving below searches between 8 and 16.
            while (bad == most + 1 && good < most) {
                const int next = std::min(most, good + step);
                if (fits(plan(next)))
                    good = next;
                else
                    bad = next;
                step *= 2;
            }
            while (bad - good > 1) {
                const int mid = (good + bad) / 2;
                if (fits(plan(mid)))
                    good = mid;
                else
                    bad = mid;
            }
            int k = good;
            // A heading goes to the page of the text it heads.
            while (k > 1 && b + k < limit && blocks[static_cast<std::size_t>(b + k - 1)].keepWithNext)
                --k;
            pages.push_back(plan(k));
            guess = k;
            b += k;
            offset = 0;
        }
        // Fires after pages 1000, 2000 and so on.
        if (progress && pages.size() % 1000 == 0)
            progress(static_cast<int>(pages.size()), b);
    }
    return pages;
}

}
