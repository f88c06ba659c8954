/*
 * Lays out one page of a PageModel. A single pass over the atoms, numbered from 1, tracks pen
 * position, font state, links and alignment regions. It writes a box for each atom and splits the
 * atoms into lines at break atoms. Afterwards justify() moves the atoms of each line for block
 * justification, right alignment or centring. The atom vector has one slot per atom plus an unused
 * slot 0, and callbacks supply marker and filter colours per atom. LayoutPage runs one Layouter
 * per call.
 */
#include "display/PageLayout.h"

#include "app/Rounding.h"
#include "display/CodedText.h"
#include "display/PageTokenData.h"
#include "volume/PageModel.h"
#include "volume/PageTokens.h"
#include "volume/Unicode.h"

#include <algorithm>

namespace folianto {

namespace {

// Example: for the bytes 'a', 'b', 5, 'c' and end 4 the starts are 0, 1 and 2 (the 5 takes 'c'
// with it), so it returns 2 and sets previous to 1; with end 0 both are -1. A byte 1..31 in the
// last position counts alone.
qsizetype characterStart(QByteArrayView coded, qsizetype end, qsizetype& previous)
{
    // Start of the last character before `end` and of the one before it; a
    // byte 1..31 and the byte after it are one character.
    qsizetype last = -1;
    previous = -1;
    for (qsizetype i = 0; i < end;) {
        previous = last;
        last = i;
        const auto byte = static_cast<unsigned char>(coded[i]);
        i += (byte >= 1 && byte <= 31 && i + 1 < end) ? 2 : 1;
    }
    return last;
}

int nearest(double value)
{
    return static_cast<int>(RoundHalfEven(value));
}

// The atom kinds that take horizontal room on a line and that alignment moves.
bool isPlaced(std::uint8_t code)
{
    return code == Token::Word || code == Token::Blanks || code == Token::InlinePicture || code == Token::BookPage;
}

// Holds the mutable state of one layout pass; run() moves the finished layout out, so each
// instance serves one run.
class Layouter
{
public:
    Layouter(const PageModel& model, TextMetrics& metrics, const DisplayFonts& fonts, const PageGeometry& g,
        const LayoutOptions& options, const LayoutCallbacks& callbacks)
        : m_model(model)
        , m_fonts(fonts)
        , m_g(g)
        , m_options(options)
        , m_callbacks(callbacks)
        , m_canvas(metrics)
    {
    }

    PageLayout run();

private:
    void setHeight(int height) { m_canvas.font.height = height; }
    void applyStyle(std::uint8_t style)
    {
        m_canvas.font.bold = style & Style::Bold;
        m_canvas.font.italic = style & Style::Italic;
        m_canvas.font.underline = style & Style::Underline;
        m_canvas.font.strikeOut = style & Style::StrikeOut;
    }
    // Rebuilds the style bits from the current font flags, the inverse of applyStyle.
    std::uint8_t style() const
    {
        return static_cast<std::uint8_t>((m_canvas.font.bold ? Style::Bold : 0) | (m_canvas.font.italic ? Style::Italic : 0)
            | (m_canvas.font.underline ? Style::Underline : 0) | (m_canvas.font.strikeOut ? Style::StrikeOut : 0));
    }
    // The space width follows the current font, so it is remeasured when the height, weight or
    // letter spacing changes.
    void measureSpace() { m_spaceWidth = m_fonts.TextWidth(m_canvas, " "); }
    LineLayout& line() { return m_layout.lines.back(); }
    void closeLine(int atom, bool hard);
    void word(int n, AtomLayout& a);
    std::uint8_t filterColourOf(int n);
    void justify();
    void justifyLine(const LineLayout& line);

    const PageModel& m_model;
    const DisplayFonts& m_fonts;
    const PageGeometry& m_g;
    const LayoutOptions& m_options;
    const LayoutCallbacks& m_callbacks;
    TextCanvas m_canvas;
    PageLayout m_layout;

    // Pen position in pixels, and the height of the current line so far.
    int m_x = 0;
    int m_y = 0;
    int m_lineHeight = 0;
    int m_spaceWidth = 0;
    int m_sizeLevel = 0;
    // Size scale in percent of the level height; 100 means unscaled, and only then does a break
    // add the line gap.
    int m_sizeScale = 100;
    // Height restored when small text ends; only one level is kept.
    int m_savedHeight = 0;
    std::uint8_t m_textColour = 0;
    bool m_link = false;
    bool m_externalLink = false;
    bool m_spaced = false;
    bool m_raised = false;
    // True right after a break until the first word, so leading blanks get no marker colour and no
    // link flag.
    bool m_lineStart = false;
    bool m_wordOnLine = false;
    bool m_wordInParagraph = false;
    // The first word of a line replaces the line height instead of taking the maximum.
    bool m_firstWordOfLine = true;
    // Count of open UnjustifiedOn regions; a new line justifies only when it is zero.
    int m_unjustifiedNesting = 0;
    bool m_centredRegion = false;
    bool m_rightRegion = false;
    // Words whose colour came from the joined word they continue.
    std::vector<std::uint8_t> m_joinedColour;
    std::vector<bool> m_hasJoinedColour;
};

// Ends the current line before break atom `atom` and starts the next one after it, so the break
// belongs to neither line. A hard break also ends the paragraph, and the paragraph's last line is
// not justified. The new line takes its justify, centred and rightFrom values from the regions
// open at this point.
void Layouter::closeLine(int atom, bool hard)
{
    line().lastAtom = atom - 1;
    if (hard) {
        line().justify = false;
        m_wordInParagraph = false;
    }
    LineLayout next;
    next.justify = m_unjustifiedNesting == 0 && !m_rightRegion && !m_centredRegion;
    next.centred = m_centredRegion;
    next.firstAtom = atom + 1;
    next.rightFrom = m_rightRegion ? atom : 0;
    m_layout.lines.push_back(next);
}

// Returns the colour for word `n` from the filter callback. A word followed by a hyphen or joiner
// atom is passed together with its continuation words as one text. The resulting colour is cached
// for those continuations so that they match the first part. Without a filter callback the current
// text colour is used.
std::uint8_t Layouter::filterColourOf(int n)
{
    if (!m_callbacks.filterColour)
        return m_textColour;
    const auto index = static_cast<std::size_t>(n);
    if (m_hasJoinedColour[index])
        return m_joinedColour[index];
    const int count = m_model.AtomCount();
    // Returns the linking atom code after `atom`, or 0 when there is none or `atom` is the last
    // atom.
    auto continues = [&](int atom) {
        if (atom + 1 > count)
            return std::uint8_t(0);
        const std::uint8_t next = m_model.atom(atom + 1).code;
        return next == Token::Hyphen || next == Token::HyphenCk || next == Token::Joiner ? next : std::uint8_t(0);
    };
    std::uint8_t link = continues(n);
    if (link == 0)
        return m_callbacks.filterColour(Unicode::PlainText(m_model.atomText(n)), !m_layout.filterRestricted, m_textColour);

    QByteArray joined;
    std::vector<int> parts;
    int atom = n;
    while (true) {
        QByteArrayView text = m_model.atomText(atom);
        // For a hyphen link, the part's last character is left out of the joined text; a
        // one-character part contributes nothing.
        if (link == Token::Hyphen || link == Token::HyphenCk) {
            qsizetype previous = 0;
            const qsizetype last = characterStart(text, text.size(), previous);
            text = text.first(std::max<qsizetype>(0, last));
        }
        joined += text;
        if (link == 0)
            break;
        // The next word part (code 1 or 170) continues this word.
        int next = atom + 1;
        while (next <= count && m_model.atom(next).code != Token::Word && m_model.atom(next).code != Token::HiddenWord)
            ++next;
        // The chain stops at the end of the page when no word follows the link.
        if (next > count)
            break;
        atom = next;
        parts.push_back(atom);
        link = continues(atom);
    }
    const std::uint8_t colour = m_callbacks.filterColour(Unicode::PlainText(joined), !m_layout.filterRestricted, m_textColour);
    for (int part : parts) {
        m_joinedColour[static_cast<std::size_t>(part)] = colour;
        m_hasJoinedColour[static_cast<std::size_t>(part)] = true;
    }
    return colour;
}

// Places word `n` at the pen and advances the pen by the displayed width, which uses the 'k' form
// before a HyphenCk. Raised small text is moved down by raiseOffset. The line height becomes the
// tallest word so far on the line.
void Layouter::word(int n, AtomLayout& a)
{
    m_lineStart = false;
    m_wordOnLine = m_wordInParagraph = true;
    const int width = m_fonts.TextWidth(m_canvas, DisplayedWord(m_model, n));
    a.left = m_x;
    a.top = m_y + (m_raised ? m_g.raiseOffset() : 0);
    a.right = m_x + width;
    a.bottom = m_y + m_lineHeight;
    a.markerColour = m_callbacks.markerColour ? m_callbacks.markerColour(n) : 0;
    a.filterColour = filterColourOf(n);
    a.height = m_canvas.font.height;
    a.style = style();
    a.font = static_cast<std::uint8_t>(m_canvas.fontIndex);
    a.isLink = m_link || m_externalLink;
    a.spaced = m_spaced;
    m_lineHeight = m_firstWordOfLine ? m_canvas.font.height : std::max(m_lineHeight, m_canvas.font.height);
    m_firstWordOfLine = false;
    m_x += width;
}

PageLayout Layouter::run()
{
    const int count = m_model.AtomCount();
    m_layout.geometry = m_g;
    // Slot 0 stays unused, so atom numbers index the vectors directly.
    m_layout.atoms.assign(static_cast<std::size_t>(count) + 1, AtomLayout {});
    m_joinedColour.assign(static_cast<std::size_t>(count) + 1, 0);
    m_hasJoinedColour.assign(static_cast<std::size_t>(count) + 1, false);
    m_layout.lines.push_back(LineLayout {});
    // An empty geometry yields one empty line and default boxes.
    if (m_g.levelHeights[0] <= 0)
        return std::move(m_layout);

    const int level0 = m_g.levelHeights[0];
    m_x = m_g.leftMargin;
    m_y = m_g.topMargin;
    m_fonts.SelectFont(m_canvas, 0);
    setHeight(level0);
    applyStyle(static_cast<std::uint8_t>(LevelStyle(0)));
    m_lineHeight = level0;
    m_savedHeight = level0;
    measureSpace();

    for (int n = 1; n <= count; ++n) {
        const Atom& atom = m_model.atom(n);
        AtomLayout& a = m_layout.atoms[static_cast<std::size_t>(n)];
        const QByteArrayView token = m_model.atomToken(n);
        switch (atom.code) {
        case Token::Word:
            word(n, a);
            break;
        case Token::Blanks: {
            // The blank width is the stored count times the current space width; a negative count
            // gives 0.
            const int width = std::max(0, TokenByte(token, 1)) * m_spaceWidth;
            a.left = m_x;
            a.top = m_y + (m_raised ? m_g.raiseOffset() : 0);
            a.right = m_x + width;
            a.bottom = m_y + m_canvas.font.height;
            a.height = m_canvas.font.height;
            a.style = style();
            a.font = static_cast<std::uint8_t>(m_canvas.fontIndex);
            // Blanks take the marker colour of their atom as words do, so a
            // marked passage has no white gaps between its words.
            a.markerColour = m_callbacks.markerColour && !m_lineStart ? m_callbacks.markerColour(n) : 0;
            a.filterColour = m_textColour;
            a.isLink = (m_link || m_externalLink) && !m_lineStart;
            a.spaced = m_spaced;
            m_x += width;
            break;
        }
        case Token::BookPage: {
            // A book page mark is visible when marks are shown or a page is marked. It also needs
            // either a page is marked, or a word before it on the line and a page number of at
            // least 1. The marked page gets the emphasised mark. Other marks with no word before
            // them stay hidden and take no room.
            const int number = TokenU16(token, 1);
            const bool visible = (m_options.showBookPages || m_options.markedBookPage > 0)
                && ((m_wordOnLine && number >= 1) || m_options.markedBookPage > 0);
            a.font = MarkFont::Hidden;
            if (visible) {
                const bool emphasised = number == m_options.markedBookPage;
                a.font = emphasised ? MarkFont::Emphasised : m_wordOnLine ? MarkFont::Shown : MarkFont::Hidden;
                // The mark is measured in font 0 on a copy of the canvas, so the current font is
                // left unchanged.
                TextCanvas font0 = m_canvas;
                m_fonts.SelectFont(font0, 0);
                const int width = m_fonts.TextWidth(font0, BookPageMarkText(emphasised ? MarkFont::Emphasised : MarkFont::Shown));
                a.left = m_x;
                a.top = m_y;
                a.right = m_x + width;
                a.bottom = m_y + m_g.levelHeights[static_cast<std::size_t>(m_sizeLevel)];
                a.height = m_canvas.font.height;
                a.style = style();
                a.filterColour = m_options.hitColour;
                if (a.font != MarkFont::Hidden)
                    m_x += width;
                // After a mark, a later mark on the same line needs another word first.
                m_wordOnLine = false;
            }
            break;
        }
        case Token::HardBreak:
        case Token::SoftBreak:
            a.left = a.right = m_x;
            a.top = m_y;
            a.bottom = m_y + m_lineHeight;
            closeLine(n, atom.code == Token::HardBreak);
            m_y += m_sizeScale == 100 ? m_lineHeight + m_g.lineGap : m_lineHeight;
            m_x = m_g.leftMargin;
            m_lineHeight = level0;
            m_firstWordOfLine = m_lineStart = true;
            m_wordOnLine = false;
            break;
        case Token::Picture: {
            // The stored size is in logical units, scaled by width and height separately: 500 x
            // 200 on a 750 x 1097 page gives 375 x 149.
            const int w = TokenU16(token, 1) * m_g.width / PageGeometry::LogicalWidth;
            const int h = TokenU16(token, 3) * m_g.height / PageGeometry::LogicalHeight;
            a.left = (m_g.width - w) / 2;
            a.top = m_y + m_g.blockPictureSpace;
            a.right = a.left + w;
            a.bottom = a.top + h;
            // The pen moves down by the picture height and twice the spacing, less one line height
            // of the current level and one gap.
            m_y += 2 * m_g.blockPictureSpace + h - m_g.levelHeights[static_cast<std::size_t>(m_sizeLevel)] - m_g.lineGap;
            m_x = m_g.leftMargin;
            break;
        }
        case Token::InlinePicture: {
            const int storedW = TokenU16(token, 1);
            const int storedH = TokenU16(token, 3);
            // An inline picture is as tall as the scaled current level and keeps its stored aspect
            // ratio: stored 200 x 100 at a height of 50 is 100 wide.
            const int h = nearest(m_g.levelHeights[static_cast<std::size_t>(m_sizeLevel)] * m_sizeScale / 100.0);
            // A picture of stored height 0 has no aspect ratio: it takes no room.
            const int w = storedH > 0 ? nearest(double(storedW) * h / storedH) : 0;
            a.left = m_x;
            a.top = m_y;
            a.right = m_x + w;
            a.bottom = m_y + h;
            m_x += w;
            break;
        }
        case Token::RuleStart: {
            RuleLayout rule;
            rule.penStyle = TokenByte(token, 1);
            // The second byte is a signed offset in logical units: 246 reads as -10, which is 10
            // units left of the margin before scaling.
            rule.x = m_g.leftMargin + nearest(static_cast<std::int8_t>(TokenByte(token, 2)) * m_g.scale);
            rule.top = rule.bottom = m_y;
            m_layout.rules.push_back(rule);
            break;
        }
        case Token::RuleEnd:
            // Closes the most recently opened rule that is still open, so rules nest. A rule end
            // reaches below the current line only when a word is on it.
            for (auto it = m_layout.rules.rbegin(); it != m_layout.rules.rend(); ++it) {
                if (!it->closed) {
                    it->bottom = m_y + (m_wordOnLine ? m_g.levelHeights[static_cast<std::size_t>(m_sizeLevel)] : 0);
                    it->closed = true;
                    break;
                }
            }
            break;
        case Token::HalfLine:
            // Moves down by half the line height plus the gap. Inside a paragraph that already has
            // words, it also stops the current line from justifying.
            m_y += (m_lineHeight + m_g.lineGap) / 2;
            if (m_wordInParagraph)
                line().justify = false;
            break;
        case Token::Tab:
            // The tab's left field stores its offset from the left margin, which justifyLine uses
            // as the width already taken up to the tab.
            m_x = m_g.leftMargin + nearest(TokenU16(token, 1) * double(m_g.width) / PageGeometry::LogicalWidth);
            a.left = m_x - m_g.leftMargin;
            break;
        case Token::AbsoluteY:
            m_y = nearest(TokenU16(token, 1) * double(m_g.height) / PageGeometry::LogicalHeight);
            break;
        case Token::ItalicOn:
        case Token::ItalicOff:
            m_canvas.font.italic = atom.code == Token::ItalicOn;
            break;
        case Token::BoldOn:
        case Token::BoldOff:
            m_canvas.font.bold = atom.code == Token::BoldOn;
            measureSpace();
            break;
        case Token::UnderlineOn:
        case Token::UnderlineOff:
            m_canvas.font.underline = atom.code == Token::UnderlineOn;
            break;
        case Token::StrikeOn:
        case Token::StrikeOff:
            m_canvas.font.strikeOut = atom.code == Token::StrikeOn;
            break;
        case Token::SmallTopOn:
        case Token::SmallBaseOn:
            m_savedHeight = m_canvas.font.height;
            // Small text uses the small height scaled by the current size scale. SmallBaseOn also
            // sets the raised flag, which SmallBaseOff clears. The previous height is saved for
            // the matching Off, and an inner pair overwrites it.
            setHeight(m_g.smallHeight * m_sizeScale / 100);
            measureSpace();
            m_raised = atom.code == Token::SmallBaseOn ? true : m_raised;
            break;
        case Token::SmallTopOff:
        case Token::SmallBaseOff:
            setHeight(m_savedHeight);
            measureSpace();
            if (atom.code == Token::SmallBaseOff)
                m_raised = false;
            break;
        case Token::SizeLevel: {
            // The level is clamped to the seven levels, and the space width is remeasured only for
            // level 0.
            m_sizeLevel = std::clamp(TokenByte(token, 1), 0, 6);
            setHeight(m_g.levelHeights[static_cast<std::size_t>(m_sizeLevel)]);
            applyStyle(static_cast<std::uint8_t>(LevelStyle(m_sizeLevel)));
            if (m_sizeLevel == 0)
                measureSpace();
            break;
        }
        case Token::SizeScale: {
            const int value = TokenByte(token, 1);
            // The scale applies to the current level's height: a level height of 50 at 110 percent
            // gives 55.
            m_sizeScale = value == 120 ? 110 : value;
            setHeight(m_g.levelHeights[static_cast<std::size_t>(m_sizeLevel)] * m_sizeScale / 100);
            break;
        }
        case Token::SpacingOn:
        case Token::SpacingOff:
            m_spaced = atom.code == Token::SpacingOn;
            m_canvas.font.extraSpacing = m_spaced ? m_g.letterSpacing : 0;
            measureSpace();
            break;
        case Token::Font:
            m_fonts.SelectFont(m_canvas, TokenByte(token, 1));
            break;
        case Token::Colour:
            m_textColour = static_cast<std::uint8_t>(std::min(TokenByte(token, 1), 10));
            break;
        case Token::LinkTarget:
        case Token::LinkToPage:
        case Token::BookPageReference:
            m_link = true;
            break;
        case Token::PageLink:
            // Only a positive target page makes a page link.
            if (TokenI32(token, 1) > 0)
                m_link = true;
            break;
        case Token::LinkEnd:
            m_link = false;
            break;
        case Token::ExternalLink:
            m_externalLink = true;
            break;
        case Token::ExternalLinkEnd:
            m_externalLink = false;
            break;
        case Token::RestrictColours:
            m_layout.filterRestricted = true;
            break;
        case Token::Unjustified:
            line().justify = false;
            break;
        case Token::UnjustifiedOn:
            line().justify = false;
            ++m_unjustifiedNesting;
            break;
        case Token::UnjustifiedOff:
            m_unjustifiedNesting = std::max(0, m_unjustifiedNesting - 1);
            break;
        case Token::RightOn:
            // Right alignment starts at this atom on the current line and carries on to later
            // lines until RightOff.
            line().rightFrom = n;
            line().justify = false;
            m_rightRegion = true;
            break;
        case Token::RightOff:
            m_rightRegion = false;
            break;
        case Token::CentreOn:
            // Centring covers the whole current line and each line started while the region is
            // open.
            line().justify = false;
            line().centred = true;
            m_centredRegion = true;
            break;
        case Token::CentreOff:
            m_centredRegion = false;
            break;
        default:
            break;
        }
    }
    line().lastAtom = count;
    if (m_options.justifiedFormat)
        justify();
    return std::move(m_layout);
}

// Aligns at most MaxJustifiedLines lines. A line marked to justify is stretched only in block
// format. In block format, a plain line is also justified when a placed atom overruns the right
// limit, which compresses it. Other lines are aligned right from rightFrom or centred; both ignore
// hidden book page marks.
void Layouter::justify()
{
    const int limit = m_g.width - m_g.rightMargin;
    const auto lineCount = std::min<std::size_t>(m_layout.lines.size(), MaxJustifiedLines);
    for (std::size_t i = 0; i < lineCount; ++i) {
        LineLayout& line = m_layout.lines[i];
        const int first = std::max(1, line.firstAtom);
        const int last = std::min(line.lastAtom, m_layout.atomCount());
        auto placed = [&](int n) {
            const std::uint8_t code = m_model.atom(n).code;
            return isPlaced(code) && !(code == Token::BookPage && m_layout.atom(n).font == MarkFont::Hidden);
        };
        if (m_options.blocksatz && !line.justify && line.rightFrom == 0 && !line.centred) {
            for (int n = first; n <= last; ++n) {
                if (placed(n) && m_layout.atom(n).right > limit) {
                    line.justify = true;
                    break;
                }
            }
        }
        if (line.justify && m_options.blocksatz) {
            justifyLine(line);
        } else if (line.rightFrom > 0) {
            int lastPlaced = 0;
            for (int n = last; n >= first && lastPlaced == 0; --n)
                lastPlaced = placed(n) ? n : 0;
            if (lastPlaced == 0)
                continue;
            // This offset brings the last placed atom's right edge to the limit; atoms from there
            // back to rightFrom move by it.
            const int o = limit - m_layout.atom(lastPlaced).right;
            for (int n = lastPlaced; n >= std::max(first, line.rightFrom); --n) {
                if (placed(n)) {
                    m_layout.atoms[static_cast<std::size_t>(n)].left += o;
                    m_layout.atoms[static_cast<std::size_t>(n)].right += o;
                }
            }
        } else if (line.centred) {
            // Centring ignores atoms whose right edge is not past 0, and shifts by half the free
            // space up to the limit.
            auto visible = [&](int n) { return placed(n) && m_layout.atom(n).right > 0; };
            int lastVisible = 0;
            for (int n = last; n >= first && lastVisible == 0; --n)
                lastVisible = visible(n) ? n : 0;
            if (lastVisible == 0)
                continue;
            const int o = (limit - m_layout.atom(lastVisible).right) / 2;
            for (int n = first; n <= last; ++n) {
                if (visible(n)) {
                    m_layout.atoms[static_cast<std::size_t>(n)].left += o;
                    m_layout.atoms[static_cast<std::size_t>(n)].right += o;
                }
            }
        }
    }
}

// Spreads the difference between the text width and the summed widths of the placed atoms over the
// stretchable blanks. Blanks count only after the first word, and the first blank after a fixed
// blank is not stretched. A tab restarts the used width at its offset. A negative difference
// compresses the line.
void Layouter::justifyLine(const LineLayout& line)
{
    const int first = std::max(1, line.firstAtom);
    const int last = std::min(line.lastAtom, m_layout.atomCount());
    int used = 0;
    int stretchable = 0;
    int firstStretchable = 0;
    bool wordSeen = false;
    bool fixedPending = false;
    std::vector<bool> stretches(static_cast<std::size_t>(std::max(0, last - first + 1)), false);
    for (int n = first; n <= last; ++n) {
        const std::uint8_t code = m_model.atom(n).code;
        const AtomLayout& a = m_layout.atom(n);
        if (code == Token::Tab) {
            used = a.left;
            continue;
        }
        if (code == Token::FixedBlank) {
            fixedPending = true;
            continue;
        }
        if (code == Token::Word)
            wordSeen = true;
        if (code == Token::BookPage && a.font == MarkFont::Hidden)
            continue;
        if (isPlaced(code))
            used += a.right - a.left;
        if (code == Token::Blanks && wordSeen) {
            if (fixedPending) {
                fixedPending = false;
                continue;
            }
            stretches[static_cast<std::size_t>(n - first)] = true;
            ++stretchable;
            if (firstStretchable == 0)
                firstStretchable = n;
        }
    }
    if (stretchable == 0)
        return;
    const int e = m_g.width - m_g.leftMargin - m_g.rightMargin - used;
    if (e == 0)
        return;
    // Example: 7 spare pixels over 3 blanks give a step of 2 and a rest of 1, so the blanks grow
    // by 3, 2 and 2; -7 gives -3, -2 and -2.
    const int sign = e > 0 ? 1 : -1;
    const int step = (std::abs(e) / stretchable) * sign;
    const int rest = std::abs(e) - std::abs(step) * stretchable;
    int sum = 0;
    int k = 0;
    for (int n = firstStretchable; n <= last; ++n) {
        const std::uint8_t code = m_model.atom(n).code;
        AtomLayout& a = m_layout.atoms[static_cast<std::size_t>(n)];
        if (code == Token::Blanks && stretches[static_cast<std::size_t>(n - first)]) {
            ++k;
            int grow = step + (k <= rest ? sign : 0);
            // Compression never turns a blank inside out.
            grow = std::max(grow, -(a.right - a.left));
            sum += grow;
            // Widening moves the blank's left edge. shift holds the growth summed so far, which
            // each later placed atom on the line also records.
            a.left -= grow;
            a.shift = sum;
        } else if (isPlaced(code)) {
            a.shift = sum;
        }
    }
}

}

// Returns the text of word `atom` as drawn. Before a HyphenCk atom its second-to-last character is
// dropped and a 'k' is put before the last one, so the bytes 'a', 'b', 'c', 'd' become 'a', 'b',
// 'k', 'd'.
QByteArray DisplayedWord(const PageModel& model, int atom)
{
    const QByteArrayView text = model.atomText(atom);
    if (atom >= model.AtomCount() || model.atom(atom + 1).code != Token::HyphenCk)
        return QByteArray::fromRawData(text.data(), text.size()); // no copy: the model outlives the use
    qsizetype previous = -1;
    const qsizetype last = characterStart(text, text.size(), previous);
    if (previous < 0)
        return text.toByteArray(); // a one-character word has no second-to-last character
    QByteArray result = text.first(previous).toByteArray();
    result += 'k';
    result += text.sliced(last);
    return result;
}

QByteArrayView BookPageMarkText(std::uint8_t font)
{
    return font == MarkFont::Emphasised ? QByteArrayView("|:") : QByteArrayView("|");
}

PageLayout LayoutPage(const PageModel& model, TextMetrics& metrics, const DisplayFonts& fonts,
    const PageGeometry& geometry, const LayoutOptions& options, const LayoutCallbacks& callbacks)
{
    return Layouter(model, metrics, fonts, geometry, options, callbacks).run();
}

}
