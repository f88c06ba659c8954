/*
 * Builds a screen page's plain text from the extracted lines and maps each atom to a character
 * range in it, and each character back to its atom. Build converts each extracted CP1252 line to a
 * QString, joins the lines with newlines, and turns the byte offsets that ExtractRange reports per
 * atom into character offsets by making each coded prefix plain. The query methods answer caret
 * and hit-test questions from those maps together with a PageLayout: CharacterRect divides an
 * atom's box evenly among its characters, and OffsetAt and LineStep search every character through
 * it. WordStep works on the text alone.
 */
#include "display/PageText.h"

#include "app/Cp1252.h"
#include "display/PageLayout.h"
#include "display/PageQueries.h"
#include "volume/PageModel.h"
#include "volume/Unicode.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace folianto {

namespace {

bool hasBox(const PageLayout& layout, int atom)
{
    // An atom has a drawable box only when it is in range, its bottom lies below its top and its
    // right edge is not left of its left edge.
    if (atom <= 0 || atom > layout.atomCount())
        return false;
    const AtomLayout& a = layout.atom(atom);
    return a.bottom > a.top && a.right >= a.left;
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber();
}

}

PageText PageText::Build(const PageModel& model, bool join)
{
    PageText page;
    const int count = model.AtomCount();
    // Every atom starts with the empty range [0, 0), which atoms the extraction gives no place
    // keep.
    page.m_start.assign(static_cast<std::size_t>(std::max(0, count)) + 1, 0);
    page.m_end = page.m_start;
    ExtractedPlaces places;
    const QList<QByteArray> lines = ExtractRange(model, 1, count, join, &places);
    std::vector<int> lineStart;
    std::vector<int> lineLength;
    for (const QByteArray& line : lines) {
        const QString plain = FromCp1252(line);
        // lineStart is where each line begins in m_text; lineLength is its plain length without
        // the newline.
        lineStart.push_back(static_cast<int>(page.m_text.size()));
        lineLength.push_back(static_cast<int>(plain.size()));
        page.m_text += plain + QLatin1Char('\n');
    }
    // A coded prefix of a line, made plain as the whole line was: its length in characters.
    auto plainOffset = [&](int line, int bytes) {
        // A line missing from either list maps to the end of the text.
        if (line >= static_cast<int>(lines.size()) || line >= static_cast<int>(places.codedLines.size()))
            return static_cast<int>(page.m_text.size());
        // The first `bytes` bytes of the coded line go through PlainText, NormaliseExtractedLine
        // and FromCp1252; their character count, capped at the line's length, is added to the line
        // start.
        const QByteArray prefix = places.codedLines[line].left(bytes);
        const int length = static_cast<int>(FromCp1252(NormaliseExtractedLine(Unicode::PlainText(prefix))).size());
        return lineStart[static_cast<std::size_t>(line)] + std::min(length, lineLength[static_cast<std::size_t>(line)]);
    };
    for (const ExtractedPlace& place : places.atoms) {
        if (place.atom <= 0 || place.atom > count)
            continue;
        auto& start = page.m_start[static_cast<std::size_t>(place.atom)];
        auto& end = page.m_end[static_cast<std::size_t>(place.atom)];
        if (place.endsLine) {
            // The line break after the line belongs to the atom that ended it.
            start = plainOffset(place.line, INT_MAX);
            end = place.line < static_cast<int>(lines.size()) ? start + 1 : start;
        } else {
            start = plainOffset(place.line, place.from);
            // max keeps the end from falling before the start.
            end = std::max(start, plainOffset(place.line, place.to));
        }
    }
    // A joined hyphen takes back the last character of the word before it:
    // no atom may reach into the text of a later one on its line.
    int line = -1;
    // Walking the places backwards, each atom's start is capped at the start of the atom after it
    // on the same line and its end clamped between its own start and that, so ranges on a line
    // never overlap. Example: a word at [8, 12) followed by a hyphen starting at 11 becomes [8,
    // 11).
    int nextStart = INT_MAX;
    for (auto place = places.atoms.rbegin(); place != places.atoms.rend(); ++place) {
        if (place->atom <= 0 || place->atom > count || place->endsLine)
            continue;
        if (place->line != line) {
            line = place->line;
            nextStart = INT_MAX;
        }
        auto& start = page.m_start[static_cast<std::size_t>(place->atom)];
        auto& end = page.m_end[static_cast<std::size_t>(place->atom)];
        start = std::min(start, nextStart);
        end = std::clamp(end, start, std::max(start, nextStart));
        nextStart = start;
    }
    // Characters no atom covers stay 0; where ranges still touch, the later atom wins.
    page.m_atomOf.assign(page.m_text.size(), 0);
    for (int atom = 1; atom <= count; ++atom) {
        for (int at = page.m_start[static_cast<std::size_t>(atom)]; at < page.m_end[static_cast<std::size_t>(atom)]; ++at)
            page.m_atomOf[static_cast<std::size_t>(at)] = atom;
    }
    return page;
}

std::pair<int, int> PageText::AtomRange(int atom) const
{
    // Atoms outside 1..count give the empty range (0, 0).
    if (atom <= 0 || atom >= static_cast<int>(m_start.size()))
        return { 0, 0 };
    return { m_start[static_cast<std::size_t>(atom)], m_end[static_cast<std::size_t>(atom)] };
}

int PageText::AtomAt(int offset) const
{
    if (offset < 0 || offset >= static_cast<int>(m_atomOf.size()))
        return 0;
    return m_atomOf[static_cast<std::size_t>(offset)];
}

std::pair<int, int> PageText::AtomsIn(int from, int to) const
{
    int first = 0, last = 0;
    for (std::size_t atom = 1; atom < m_start.size(); ++atom) {
        // Only non-empty ranges that overlap [from, to) count; the scan covers every atom.
        if (m_start[atom] < m_end[atom] && m_start[atom] < to && m_end[atom] > from) {
            if (first == 0)
                first = static_cast<int>(atom);
            last = static_cast<int>(atom);
        }
    }
    return { first, last };
}

std::pair<int, int> PageText::RangeOf(int first, int last) const
{
    if (first > last)
        std::swap(first, last);
    first = std::max(first, 1);
    last = std::min(last, static_cast<int>(m_start.size()) - 1);
    if (first > last)
        return { 0, 0 };
    // The smallest start and largest end among the non-empty ranges; (0, 0) when there is none.
    int from = INT_MAX, to = 0;
    for (int atom = first; atom <= last; ++atom) {
        const auto [start, end] = AtomRange(atom);
        if (start < end) {
            from = std::min(from, start);
            to = std::max(to, end);
        }
    }
    return from == INT_MAX ? std::pair { 0, 0 } : std::pair { from, to };
}

QRect PageText::CharacterRect(const PageLayout& layout, int offset) const
{
    // Walks back from the offset to the nearest character whose atom has a box.
    offset = std::clamp(offset, 0, Length());
    for (int at = offset; at >= 0; --at) {
        const int atom = AtomAt(at);
        if (!hasBox(layout, atom))
            continue;
        const AtomLayout& box = layout.atom(atom);
        const auto [start, end] = AtomRange(atom);
        // Example: a box from x=100 to 139 (width 40) for the range [10, 14) gives 4 characters of
        // 10 pixels; offset 12 spans 120 to 130.
        const int width = box.screenRight() - box.screenLeft() + 1;
        const int characters = std::max(1, end - start);
        const int left = box.screenLeft() + width * (at - start) / characters;
        const int right = box.screenLeft() + width * (at - start + 1) / characters;
        if (at == offset)
            return QRect(left, box.top, std::max(1, right - left), box.bottom - box.top + 1);
        // Characters without a box of their own stand just after the last one drawn.
        return QRect(right, box.top, 1, box.bottom - box.top + 1);
    }
    // No character up to the offset has a box: a null rectangle.
    return {};
}

int PageText::OffsetAt(const PageLayout& layout, QPoint point) const
{
    int best = -1;
    long long bestDistance = LLONG_MAX;
    // Every character is tried, and each CharacterRect may itself scan backwards, so a long page
    // costs many steps.
    for (int offset = 0; offset < Length(); ++offset) {
        const QRect r = CharacterRect(layout, offset);
        if (r.isNull())
            continue;
        if (r.contains(point))
            return offset;
        const long long dx = std::max({ r.left() - point.x(), 0, point.x() - r.right() });
        const long long dy = std::max({ r.top() - point.y(), 0, point.y() - r.bottom() });
        // Example: a character 10 pixels to the side on the same line scores 100, one 3 pixels
        // straight below scores 144, so the same line wins.
        const long long distance = dx * dx + 16 * dy * dy; // the line counts more than the column
        if (distance < bestDistance) {
            bestDistance = distance;
            best = offset;
        }
    }
    return best;
}

int PageText::LineStep(const PageLayout& layout, int offset, int direction) const
{
    const QRect here = CharacterRect(layout, offset);
    if (here.isNull())
        return offset;
    // The nearest line beyond this one: the character whose middle lies just past it.
    int lineY = direction > 0 ? INT_MAX : INT_MIN;
    for (int at = 0; at < Length(); ++at) {
        const int y = CharacterRect(layout, at).center().y();
        if (direction > 0 && y > here.bottom() && y < lineY)
            lineY = y;
        if (direction < 0 && y < here.top() && y > lineY && AtomAt(at) > 0)
            lineY = y;
    }
    if (lineY == INT_MAX || lineY == INT_MIN)
        return offset;
    // On that line, the character whose left edge is nearest to this one's; `offset` when none
    // lies there.
    int best = offset;
    int bestDistance = INT_MAX;
    for (int at = 0; at < Length(); ++at) {
        const QRect r = CharacterRect(layout, at);
        if (r.isNull() || lineY < r.top() || lineY > r.bottom() || AtomAt(at) == 0)
            continue;
        const int distance = std::abs(r.left() - here.left());
        if (distance < bestDistance) {
            bestDistance = distance;
            best = at;
        }
    }
    return best;
}

int PageText::WordStep(int offset, int direction) const
{
    // Letters and digits make words. Forward skips the rest of the current word and then the
    // separators, landing on the next word or the end; backward skips separators and then the
    // word, landing on its first character.
    int at = std::clamp(offset, 0, Length());
    if (direction > 0) {
        while (at < Length() && isWordCharacter(m_text[at]))
            ++at;
        while (at < Length() && !isWordCharacter(m_text[at]))
            ++at;
    } else {
        while (at > 0 && !isWordCharacter(m_text[at - 1]))
            --at;
        while (at > 0 && isWordCharacter(m_text[at - 1]))
            --at;
    }
    return at;
}

}
