/*
 * Maintains the newest-first list of search entries.
 */
#include "app/MRUList.h"

namespace folianto {

void MRUList::Commit(const QString& text)
{
    const QString entry = text.trimmed();
    if (entry.isEmpty())
        return;
    m_entries.removeOne(entry);
    // Trims to maxCount − 1 before prepending, so with maxCount 3 the list [a,b,c] plus "d" gives
    // [d,a,b]; with maxCount 0 the new entry is still kept.
    while (!m_entries.isEmpty() && m_entries.size() >= m_maxCount)
        m_entries.removeLast();
    m_entries.prepend(entry);
}

}
