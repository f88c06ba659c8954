#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace folianto {

// The order of a keyword register: only letters and digits count (blanks,
// punctuation and signs are skipped), case and accents do not; Š, Œ sort
// before the digits, digits before the letters, ß counts as one "s".
// The key of a text is its sequence of weights, so that keys compare with
// plain byte comparison (a key that is a prefix of another sorts first).
QByteArray RegisterKey(QByteArrayView text);
int CompareRegisterOrder(QByteArrayView a, QByteArrayView b);

// The words of marked text that keywords are looked up by: each line trimmed
// and lower-cased, runs of letters, a "-" at the end of a line joining the
// word with the next line's first; stop words left out, the others stemmed.
QList<QByteArray> KeywordWordList(const QList<QByteArray>& lines);

// What a volume's catalogue row says about its register.
enum class RegisterKind {
    Normal = 0,
    Group3AsGroup0 = 1, // entries of the fourth group belong to the first
    NotLoaded = 2,      // the register is never read
};

// A volume's keyword register: headwords, persons, places or works, each
// pointing to a screen page, in at most eight named groups. Read with one
// read from "Data/Lemmata.txt"; the keywords are packed into one block and
// the sorted list refers into it, so the largest registers load in a blink.
class Lemmata
{
public:
    static constexpr int MaxGroups = 8;
    enum State : std::uint8_t { NotLoadedYet = 0, Loaded = 1, NotAvailable = 2 };

    struct Entry
    {
        std::uint32_t text = 0; // offset of the zero-terminated keyword
        std::uint32_t key = 0;  // offset of its register key
        std::uint32_t keyLength = 0;
        std::int32_t page = 0;
        std::uint8_t group = 0;
    };

    Lemmata() = default;
    // Group names as the information file gives them ("&" removed, "[..."
    // cut off, trimmed; at most eight), the register file, the catalogue's kind.
    Lemmata(QStringList groupNames, QString fileName, RegisterKind kind = RegisterKind::Normal);

    static QString CleanGroupName(const QString& raw);

    int GroupCount() const { return static_cast<int>(m_groupNames.size()); }
    QString GroupName(int group) const { return m_groupNames.value(group); }
    int GroupSize(int group) const;
    // The groups shown unless the user chose others: the first seven.
    static bool InDefaultGroups(int group) { return group >= 0 && group <= 6; }

    State state() const { return m_state; }
    bool Load();
    // Parses a register text; used by Load and by tests on hand-made bytes.
    bool LoadFromBytes(QByteArrayView bytes);
    void Unload();

    int Count() const { return static_cast<int>(m_entries.size()); }
    const Entry& EntryAt(int index) const { return m_entries[static_cast<size_t>(index)]; }
    QByteArrayView Keyword(int index) const;
    QByteArrayView Key(int index) const;
    int Page(int index) const { return EntryAt(index).page; }
    int Group(int index) const { return EntryAt(index).group; }

    // The first entry not below `text` in register order (Count() when all are).
    int LowerBound(QByteArrayView text) const;
    // The exact look-up; "a b c" is also tried as "b c, a". 0 when none.
    int FindKeywordPage(QByteArrayView text) const;

    struct Suggestion
    {
        QByteArray keyword;
        int page = 0;
    };
    // The keywords that best contain the words (lower case), best first, at
    // most 16; `group` -1 for every group.
    std::vector<Suggestion> SuggestKeywords(const QList<QByteArray>& words, int group) const;

    void BeginUse() { ++m_useCount; }
    void EndUse() { m_useCount = std::max(0, m_useCount - 1); }
    bool InUse() const { return m_useCount > 0; }
    // The library's merged register refers into this one's entries.
    void SetMergedUse(bool used) { m_mergedUse = used; }
    bool InMergedUse() const { return m_mergedUse; }

private:
    int Search(const QByteArray& key) const;
    void AddEntry(QByteArrayView keyword, int group, std::int32_t page);

    QStringList m_groupNames;
    QString m_fileName;
    RegisterKind m_kind = RegisterKind::Normal;
    State m_state = NotLoadedYet;
    QByteArray m_text;
    QByteArray m_keys;
    std::vector<Entry> m_entries;
    std::vector<int> m_groupSizes;
    int m_useCount = 0;
    bool m_mergedUse = false;
};

}
