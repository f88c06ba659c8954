#pragma once

#include <array>

namespace folianto {

// The pages a volume window showed, for "Im Verlauf zurück" and "Im Verlauf
// vor", like a web browser's history: at most 256 entries and a position in
// them. The window samples its page on a timer and hands it to AddPage, which
// ignores the page it regards as shown, so stepping back keeps the entries
// ahead until another page is visited.
class History
{
public:
    static constexpr int Capacity = 256;

    History();

    void AddPage(int page);
    // The page one step back (the first entry again at the start).
    int Back();
    // The page one step forward (the newest entry again at the end).
    int Forward();
    bool CanGoBack() const { return m_position > 1; }
    bool CanGoForward() const { return m_position < m_last; }

    int Current() const { return m_current; }
    int Position() const { return m_position; } // 1..Capacity
    int Last() const { return m_last; } // Position..Capacity
    int Entry(int position) const { return m_entries[static_cast<std::size_t>(position - 1)]; }

private:
    int m_current = 1;
    int m_position = 1;
    int m_last = 1;
    std::array<int, Capacity> m_entries {};
};

}
