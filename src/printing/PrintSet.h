#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace folianto {

// A set of screen pages given as a range text such as "1;3;5-12". The text is
// kept normalised: only digits, ";" and "-" remain, items are separated by
// single ";" and the whole is framed by ";" (";1;3;5-12;").
//
// Enumeration walks the items in order. Ends above the last page are lowered
// to it; an item that starts beyond the last page selects nothing (lowering
// its start would print the last page for a range the user meant elsewhere).
// An item that is not positive or runs backwards ends the enumeration for
// good, so "1-3;0;5" selects 1, 2, 3.
class PrintSet
{
public:
    // Normalises the text; a text equal to the stored one is left alone.
    void SetPrintString(const QString& text);
    const QString& PrintString() const { return m_printString; }

    // The largest page allowed (the volume's screen page count); 0 selects nothing.
    void SetMaxPage(int maxPage);
    int MaxPage() const { return m_maxPage; }

    int ItemCount() const { return m_itemCount; }
    // The number of pages the set enumerates.
    int Count() const { return m_count; }

    // Enumeration: Reset, then Next until it returns 0.
    void Reset();
    int Next();

    static QString Normalise(const QString& text);

private:
    bool takeItem();
    void recount();
    QStringView item(int index) const;

    QString m_printString = QStringLiteral(";");
    // Where each item of the text starts and how long it is: found once, so
    // that counting and enumerating stay linear in the text.
    std::vector<std::pair<qsizetype, qsizetype>> m_items;
    int m_maxPage = 0;
    int m_itemCount = 0;
    int m_count = 0;
    // Enumeration state.
    int m_item = 0; // items taken so far
    int m_rangeEnd = 0;
    int m_current = 0;
    bool m_running = false;
    bool m_finished = false;
};

// The range text after the current page was added (double click on the range
// edit, or its add button). A page of 0 or less leaves the text as it is.
QString AppendCurrentPage(const QString& text, int currentPage);

// "1 Seite", "n Seiten"; a count of 0 says so too ("0 Seiten") rather than
// leaving an older count showing.
QString PageCountLabel(int count);

}
