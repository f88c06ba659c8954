/*
 * Joins the line lists of several pages into one text, merging any line that ends with the run-on
 * mark into the next page's first line. It also bounds how many pages can be copied from the
 * current page. For example, {"a","wor+++"},{"d","b"} gives {"a","word","b"}; an empty page in
 * between leaves the mark waiting for the next page that has lines.
 */
#include "windows/CopyPages.h"

#include <algorithm>

namespace folianto {

namespace {

const QString RunOn = QStringLiteral("+++");

}

QStringList JoinPageLines(const std::vector<QStringList>& pages)
{
    QStringList text;
    for (const QStringList& page : pages) {
        qsizetype first = 0;
        if (!text.isEmpty() && text.last().endsWith(RunOn) && !page.isEmpty()) {
            text.last().chop(RunOn.size());
            text.last() += page.first();
            first = 1;
        }
        for (qsizetype i = first; i < page.size(); ++i)
            text << page.at(i);
    }
    if (!text.isEmpty() && text.last().endsWith(RunOn))
        text.last().chop(RunOn.size());
    return text;
}

int MaxCopyPages(int pageCount, int currentPage)
{
    // Counts from the current page to the last one, clamped to 1..100. For example, 10 pages from
    // page 3 gives 8.
    return std::clamp(pageCount - currentPage + 1, 1, 100);
}

}
