/*
 * Keeps a normalised page-range text such as ";1;3;5-12;" and enumerates the pages it selects up
 * to a largest page. SetPrintString normalises the text and indexes its items, and SetMaxPage sets
 * the bound; both recount the pages and restart enumeration. Next walks the current range, then
 * asks takeItem for the next usable item, which parseItem judges a range, a skip or a stop.
 * AppendCurrentPage adds one page to a range text, and PageCountLabel words a count.
 */
#include "printing/PrintSet.h"

#include "app/Lookup.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace folianto {

namespace {

struct Item
{
    enum Kind { Stop, Skip, Range } kind = Stop;
    int start = 0;
    int end = 0;
};

// Any text that is not a whole int reads as 0, which parseItem treats as a stop; this includes an
// empty text and one too large for an int.
int numberOf(QStringView text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

// One item "a-b", "a" or "a-" against the largest page allowed.
Item parseItem(QStringView text, int maxPage)
{
    Item item;
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    if (dash < 0) {
        item.start = item.end = numberOf(text);
    } else {
        item.start = numberOf(text.left(dash));
        const QStringView rest = text.mid(dash + 1);
        item.end = rest.isEmpty() ? item.start : numberOf(rest);
    }
    // So "-5" (start 0) and "1-2-3" (unreadable end) both stop.
    if (item.start <= 0 || item.end <= 0 || item.end < item.start)
        return { Item::Stop, 0, 0 };
    if (item.start > maxPage)
        return { Item::Skip, 0, 0 };
    // With maxPage 10, "8-20" becomes 8-10, while "12-20" was already skipped above.
    item.end = std::min(item.end, maxPage);
    item.kind = Item::Range;
    return item;
}

}

QString PrintSet::Normalise(const QString& text)
{
    QString t;
    t.reserve(text.size() + 2);
    t += QLatin1Char(';');
    for (const QChar c : text) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',') || c == QLatin1Char('-')
            || c == QLatin1Char(';'))
            t += c;
    }
    t += QLatin1Char(';');
    // Example: "1, 3,5-12" becomes ";1,3,5-12;" and then ";1;3;5-12;".
    t.replace(QLatin1Char(','), QLatin1Char(';'));
    // One pass turns ";;;" into ";;", hence the loop; an empty text ends as ";".
    while (t.contains(QStringLiteral(";;")))
        t.replace(QStringLiteral(";;"), QStringLiteral(";"));
    return t;
}

void PrintSet::SetPrintString(const QString& text)
{
    if (text == m_printString)
        return;
    m_printString = Normalise(text);
    // The text is ";item;item;...;": each item lies between two ";".
    m_items.clear();
    // The text always ends in ";", so indexOf finds one; the lone ";" of an empty text gives no
    // items.
    for (qsizetype from = 1; from < m_printString.size();) {
        const qsizetype to = m_printString.indexOf(QLatin1Char(';'), from);
        m_items.emplace_back(from, to - from);
        from = to + 1;
    }
    m_itemCount = static_cast<int>(m_items.size());
    recount();
}

void PrintSet::SetMaxPage(int maxPage)
{
    m_maxPage = std::max(0, maxPage);
    recount();
}

QStringView PrintSet::item(int index) const
{
    const auto [from, length] = m_items[static_cast<std::size_t>(index)];
    return QStringView(m_printString).mid(from, length);
}

void PrintSet::recount()
{
    // Many long ranges of a large volume add up beyond an int: the count stops
    // at the largest int.
    qint64 count = 0;
    for (int i = 0; i < m_itemCount; ++i) {
        const Item item = parseItem(this->item(i), m_maxPage);
        if (item.kind == Item::Stop)
            break;
        if (item.kind == Item::Range)
            count = std::min<qint64>(count + item.end - item.start + 1, std::numeric_limits<int>::max());
    }
    m_count = static_cast<int>(count);
    Reset();
}

void PrintSet::Reset()
{
    m_item = 0;
    m_rangeEnd = 0;
    m_current = 0;
    m_running = false;
    m_finished = false;
}

bool PrintSet::takeItem()
{
    // A stop, or running out of items, marks the set finished, so later calls fail at once until
    // Reset.
    while (!m_finished && m_item < m_itemCount) {
        const Item item = parseItem(this->item(m_item), m_maxPage);
        ++m_item;
        if (item.kind == Item::Stop)
            break;
        if (item.kind == Item::Range) {
            m_current = item.start;
            m_rangeEnd = item.end;
            m_running = true;
            return true;
        }
    }
    m_finished = true;
    m_running = false;
    return false;
}

int PrintSet::Next()
{
    // Trace "1-3;0;5" with maxPage 10: takeItem gives 1 and this line gives 2 and 3. Then item "0"
    // stops the enumeration and 0 is returned.
    if (m_running && m_current < m_rangeEnd)
        return ++m_current;
    if (!takeItem())
        return 0;
    return m_current;
}

QString AppendCurrentPage(const QString& text, int currentPage)
{
    const QString page = QString::number(currentPage);
    const QString t = text.trimmed();
    if (currentPage <= 0)
        return t;
    // "1-" with 7 gives "1-7", and "3;" gives "3;7".
    if (t.isEmpty() || !t.back().isDigit())
        return t + page;
    qsizetype digitsFrom = t.size();
    while (digitsFrom > 0 && t.at(digitsFrom - 1).isDigit())
        --digitsFrom;
    bool ok = false;
    const qlonglong trailing = QStringView(t).mid(digitsFrom).toLongLong(&ok);
    // The page is already last: "5" with 5 gives "5;".
    if (ok && trailing == currentPage)
        return t + QLatin1Char(';');
    QChar separator;
    for (qsizetype i = digitsFrom - 1; i >= 0 && separator.isNull(); --i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char(',') || c == QLatin1Char('-') || c == QLatin1Char(';'))
            separator = c;
    }
    // A trailing range end is closed off: "1-4" with 9 gives "1-4;9".
    if (separator == QLatin1Char('-'))
        return t + QLatin1Char(';') + page;
    // A number too long to read is larger than any page.
    if (ok && trailing < currentPage)
        return t + QLatin1Char('-') + page;
    // A smaller trailing page grows into a range above it, so "1;4" with 9 gives "1;4-9". A larger
    // or unreadable one is followed by the page, so "9" with 4 gives "9;4".
    return t + QLatin1Char(';') + page;
}

QString PageCountLabel(int count)
{
    // Only exactly 1 takes the singular key; 0 and negative counts get the plural.
    if (count == 1)
        return Lookup("eine_seite", QStringLiteral("1 Seite"));
    return LookupFormat("n_seiten", QStringLiteral("%1 Seiten"), count);
}

}
