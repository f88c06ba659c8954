#pragma once

#include <QStringList>

namespace folianto {

// The most recently used search entries, newest first, at most maxCount of them.
class MRUList
{
public:
    explicit MRUList(int maxCount = 10) : m_maxCount(maxCount) { }

    int maxCount() const { return m_maxCount; }
    void setMaxCount(int maxCount) { m_maxCount = maxCount; }
    const QStringList& entries() const { return m_entries; }
    void clear() { m_entries.clear(); }
    void append(const QString& entry) { m_entries.append(entry); }

    // Takes a text as the newest entry: an equal entry moves to the front; a new
    // one pushes the oldest out when the list is full.
    void Commit(const QString& text);

private:
    int m_maxCount;
    QStringList m_entries;
};

}
