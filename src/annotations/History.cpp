/*
 * Stores visited pages the way a browser does; Back and Forward move a position clamped to 1..Last
 * and make the entry there the current page.
 */
#include "annotations/History.h"

#include <algorithm>

namespace folianto {

History::History()
{
    m_entries[0] = 1;
}

void History::AddPage(int page)
{
    if (page == m_current)
        return;
    // Entries ahead of the position are dropped: with [1,5,9] at position 2, AddPage(7) gives
    // [1,5,7]; when the list is full, the oldest entry is shifted out instead.
    m_last = m_position;
    if (m_position == Capacity) {
        std::copy(m_entries.begin() + 1, m_entries.begin() + m_last, m_entries.begin());
    } else {
        ++m_position;
        ++m_last;
    }
    m_entries[static_cast<std::size_t>(m_position - 1)] = page;
    m_current = page;
}

int History::Back()
{
    if (m_position > 1)
        --m_position;
    m_current = Entry(m_position);
    return m_current;
}

int History::Forward()
{
    if (m_position < m_last)
        ++m_position;
    m_current = Entry(m_position);
    return m_current;
}

}
