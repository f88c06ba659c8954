/*
 * Holds a volume's keyword register and the order used to search it. Load reads the file in one
 * read and passes the bytes to LoadFromBytes, which parses each entry, appends its keyword,
 * zero-terminated, to m_text and its register key to m_keys, keeps their offsets in an Entry and
 * finally stable-sorts the entries by key. LowerBound and FindKeywordPage binary-search those
 * keys; SuggestKeywords instead scores every entry by where the given words stand in it.
 * RegisterKey supplies the byte weights behind the sort, and KeywordWordList turns marked lines
 * into the stemmed words a look-up uses.
 */
#include "search/Lemmata.h"

#include "app/Cp1252.h"
#include "app/RegularFile.h"
#include "app/TextRules.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <limits>

namespace folianto {

namespace {

// A register file larger than this is no register: offsets stay 32-bit.
constexpr qint64 MaxRegisterFileSize = 1LL << 30;

// Weight of each byte in register order; 0 for the bytes that are skipped.
std::array<std::uint8_t, 256> MakeWeights()
{
    // Only weights 1 to 37 occur: four bytes weigh 1, digits '0'..'9' weigh 2..11, letters
    // 'a'..'z' weigh 12..37 in either case; every other byte stays 0 and is skipped.
    std::array<std::uint8_t, 256> w {};
    for (unsigned char c : { 0x8A, 0x8C, 0x9A, 0x9C })
        w[c] = 1;
    for (int c = '0'; c <= '9'; ++c)
        w[static_cast<size_t>(c)] = static_cast<std::uint8_t>(2 + c - '0');
    const auto letter = [](char c) { return static_cast<std::uint8_t>(12 + (c - 'a')); };
    for (int c = 'a'; c <= 'z'; ++c) {
        w[static_cast<size_t>(c)] = letter(static_cast<char>(c));
        w[static_cast<size_t>(c - 32)] = letter(static_cast<char>(c));
    }
    // Gives the bytes from..to and the bytes 0x20 above them the weight of a base letter:
    // 0xC0..0xC6 and 0xE0..0xE6 all weigh 12, as 'a' does.
    const auto as = [&w, &letter](int from, int to, char base) {
        for (int c = from; c <= to; ++c) {
            w[static_cast<size_t>(c)] = letter(base);
            w[static_cast<size_t>(c + 0x20)] = letter(base);
        }
    };
    as(0xC0, 0xC6, 'a');
    as(0xC7, 0xC7, 'c');
    as(0xD0, 0xD0, 'd');
    as(0xC8, 0xCB, 'e');
    as(0xCC, 0xCF, 'i');
    as(0xD1, 0xD1, 'n');
    as(0xD2, 0xD6, 'o');
    as(0xD8, 0xD8, 'o');
    as(0xDE, 0xDE, 't');
    as(0xD9, 0xDC, 'u');
    as(0xDD, 0xDD, 'y');
    w[0xDF] = letter('s');
    w[0xFF] = letter('y');
    return w;
}

const std::array<std::uint8_t, 256>& Weights()
{
    // Built once, on first use.
    static const std::array<std::uint8_t, 256> weights = MakeWeights();
    return weights;
}

bool IsSuggestionLetter(char c)
{
    // ASCII letters in either case and seven further bytes; any other byte bounds a match in
    // SuggestKeywords.
    const auto b = static_cast<unsigned char>(c);
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == 0xC4 || b == 0xD6 || b == 0xDC || b == 0xE4
        || b == 0xF6 || b == 0xFC || b == 0xDF;
}

bool IsWordListLetter(unsigned char b)
{
    // Applied to lower-cased lines: 'a'..'z', the bytes from 0xC0 on except 0xD7 and 0xF7, and
    // five bytes below 0xA0.
    return (b >= 'a' && b <= 'z') || (b >= 0xC0 && b != 0xD7 && b != 0xF7) || b == 0x8A || b == 0x8C || b == 0x9A
        || b == 0x9C || b == 0x9F;
}

// Stop words go; other words are shortened to their stem, so that the
// keyword look-up finds the word in its other forms.
void AppendStem(QList<QByteArray>& words, const QByteArray& word)
{
    const QString stem = StemKeyword(FromCp1252(word));
    // An empty stem drops the word.
    if (!stem.isEmpty())
        words.append(ToCp1252(stem));
}

}

QList<QByteArray> KeywordWordList(const QList<QByteArray>& lines)
{
    QList<QByteArray> words;
    QByteArray carried; // the start of a word hyphenated at a line end
    for (const QByteArray& raw : lines) {
        // Trimming first makes a '-' followed only by blanks the line's last byte, so it still
        // carries.
        const QByteArray line = Cp1252Lower(raw.trimmed());
        // A carried start is continued by this line's first letters: "haupt-" then "stadt liegt"
        // give "hauptstadt" and "liegt" before stemming.
        QByteArray word = carried;
        carried.clear();
        // The index one past the end acts as a final non-letter, so the line's last word is
        // flushed.
        for (qsizetype i = 0; i <= line.size(); ++i) {
            const bool letter = i < line.size() && IsWordListLetter(static_cast<unsigned char>(line[i]));
            if (letter) {
                word.append(line[i]);
                continue;
            }
            // Only a '-' as the very last byte after letters carries; a hyphen elsewhere, or
            // alone, just ends the word. The break skips the flush below.
            if (i == line.size() - 1 && line[i] == '-' && !word.isEmpty()) {
                carried = word;
                word.clear();
                break;
            }
            if (!word.isEmpty())
                AppendStem(words, word);
            word.clear();
        }
    }
    // A carry from the last line has nothing to join and is kept as it is.
    if (!carried.isEmpty())
        AppendStem(words, carried);
    return words;
}

QByteArray RegisterKey(QByteArrayView text)
{
    const auto& weights = Weights();
    QByteArray key;
    // Key bytes are the non-zero weights, so "A-1" and "a 1" both give the key {12, 3}.
    key.reserve(text.size());
    for (char c : text)
        if (const std::uint8_t w = weights[static_cast<unsigned char>(c)])
            key.append(static_cast<char>(w));
    return key;
}

int CompareRegisterOrder(QByteArrayView a, QByteArrayView b)
{
    // Texts that differ only in skipped bytes or in case compare equal (0).
    const QByteArray ka = RegisterKey(a), kb = RegisterKey(b);
    return ka < kb ? -1 : (kb < ka ? 1 : 0);
}

Lemmata::Lemmata(QStringList groupNames, QString fileName, RegisterKind kind)
    : m_fileName(std::move(fileName))
    , m_kind(kind)
{
    // A group set holds eight groups; names beyond them have no entries.
    for (const QString& name : groupNames.mid(0, MaxGroups))
        m_groupNames << name;
}

QString Lemmata::CleanGroupName(const QString& raw)
{
    // Every '&' goes, then everything from the first '[' on: "&Orte [O]" becomes "Orte".
    QString name = raw;
    name.remove(QLatin1Char('&'));
    const qsizetype bracket = name.indexOf(QLatin1Char('['));
    if (bracket >= 0)
        name.truncate(bracket);
    return name.trimmed();
}

int Lemmata::GroupSize(int group) const
{
    // 0 for a group outside the sizes, which stay empty until bytes have been parsed.
    return group >= 0 && group < static_cast<int>(m_groupSizes.size()) ? m_groupSizes[static_cast<size_t>(group)] : 0;
}

bool Lemmata::Load()
{
    // NotAvailable is final for Load: Unload keeps it, so the file is never read again; only a
    // direct LoadFromBytes call resets it.
    if (m_state == Loaded)
        return true;
    if (m_state == NotAvailable)
        return false;
    QFile file(m_fileName);
    const QFileInfo info(m_fileName);
    // The 1 GiB cap keeps every offset an Entry stores within 32 bits.
    if (GroupCount() == 0 || m_kind == RegisterKind::NotLoaded || m_fileName.isEmpty() || !info.isFile()
        || info.size() == 0 || info.size() > MaxRegisterFileSize || !OpenRegularFile(file)) {
        m_state = NotAvailable;
        return false;
    }
    const QByteArray bytes = file.readAll();
    // A short read counts as a missing register.
    if (bytes.size() != info.size()) {
        m_state = NotAvailable;
        return false;
    }
    return LoadFromBytes(bytes);
}

void Lemmata::AddEntry(QByteArrayView keyword, int group, std::int32_t page)
{
    Entry entry;
    entry.text = static_cast<std::uint32_t>(m_text.size());
    entry.key = static_cast<std::uint32_t>(m_keys.size());
    // The zero terminator lets Keyword rebuild the view from the offset alone; the key has none
    // and needs keyLength.
    m_text.append(keyword.data(), keyword.size());
    m_text.append('\0');
    const QByteArray key = RegisterKey(keyword);
    m_keys.append(key);
    entry.keyLength = static_cast<std::uint32_t>(key.size());
    entry.page = page;
    entry.group = static_cast<std::uint8_t>(group);
    m_entries.push_back(entry);
    // group must lie in 0..GroupCount() - 1; LoadFromBytes checks this before calling.
    ++m_groupSizes[static_cast<size_t>(group)];
}

// Entries are "keyword#A123": the keyword before the first "#" (leading
// blanks skipped), one or more "#", the group letter, the page digits. What
// follows the digits starts a new entry. Lines end at CR or LF.
bool Lemmata::LoadFromBytes(QByteArrayView bytes)
{
    // Parsing starts from empty, so a second call replaces the previous register.
    Unload();
    if (GroupCount() == 0 || bytes.isEmpty()) {
        m_state = NotAvailable;
        return false;
    }
    m_groupSizes.assign(static_cast<size_t>(GroupCount()), 0);
    // Each entry adds at most as many bytes as it took in the input (keyword plus terminator
    // versus keyword, '#', letter, digit), so these reservations suffice.
    m_text.reserve(bytes.size());
    m_keys.reserve(bytes.size());
    const qsizetype size = bytes.size();
    qsizetype pos = 0;
    while (pos < size) {
        qsizetype start = pos;
        while (pos < size && bytes[pos] != '#' && bytes[pos] != '\r' && bytes[pos] != '\n')
            ++pos;
        // Trailing bytes without a '#' end the parse.
        if (pos >= size)
            break;
        if (bytes[pos] != '#') {
            ++pos; // a line without "#"
            continue;
        }
        // Only leading blanks are skipped; trailing ones stay in the keyword but weigh 0 in its
        // key.
        while (start < pos && bytes[start] == ' ')
            ++start;
        const QByteArrayView keyword = bytes.sliced(start, pos - start);
        while (pos < size && bytes[pos] == '#')
            ++pos;
        if (pos >= size)
            break; // "#" at the very end: no group, no page
        // Whatever byte follows the '#' run is the group letter: "Mann##B42" gives group 1, page
        // 42; a byte outside the groups is dropped by the check below after its digits are
        // consumed.
        int group = static_cast<unsigned char>(bytes[pos]) - 'A';
        // pos stays on the line end, which the next round skips as a line without '#'.
        if (bytes[pos] == '\r' || bytes[pos] == '\n')
            continue; // the line ended before its group letter
        ++pos;
        std::int64_t page = 0;
        bool digits = false;
        bool overflow = false;
        // Past INT32_MAX the entry is marked overflowed and page restarts at 0, so further digits
        // are consumed without overflowing the 64-bit sum.
        while (pos < size && bytes[pos] >= '0' && bytes[pos] <= '9') {
            digits = true;
            page = page * 10 + (bytes[pos] - '0');
            if (page > std::numeric_limits<std::int32_t>::max()) {
                overflow = true;
                page = 0;
            }
            ++pos;
        }
        // Mapped before the range check, so 'D' is kept as group 0 even with only one group.
        if (m_kind == RegisterKind::Group3AsGroup0 && group == 3)
            group = 0;
        // Page 0 is refused, which lets FindKeywordPage use 0 for "none".
        if (!digits || overflow || page == 0 || group < 0 || group >= GroupCount() || keyword.isEmpty())
            continue;
        AddEntry(keyword, group, static_cast<std::int32_t>(page));
    }
    m_text.squeeze();
    m_keys.squeeze();
    m_entries.shrink_to_fit();
    // Equal keys keep the file's order, so the list is the same on every load.
    const char* keys = m_keys.constData();
    // All key bytes lie in 1..37, so char signedness cannot change this order, and it matches the
    // QByteArrayView comparison in Search.
    std::stable_sort(m_entries.begin(), m_entries.end(), [keys](const Entry& a, const Entry& b) {
        return std::lexicographical_compare(keys + a.key, keys + a.key + a.keyLength, keys + b.key,
            keys + b.key + b.keyLength);
    });
    m_state = Loaded;
    return true;
}

void Lemmata::Unload()
{
    m_text.clear();
    m_keys.clear();
    m_entries.clear();
    m_groupSizes.clear();
    // Only a loaded register returns to NotLoadedYet; NotAvailable survives.
    if (m_state == Loaded)
        m_state = NotLoadedYet;
}

QByteArrayView Lemmata::Keyword(int index) const
{
    // Reads up to the terminator AddEntry wrote.
    return QByteArrayView(m_text.constData() + EntryAt(index).text);
}

QByteArrayView Lemmata::Key(int index) const
{
    const Entry& e = EntryAt(index);
    return QByteArrayView(m_keys.constData() + e.key, e.keyLength);
}

int Lemmata::Search(const QByteArray& key) const
{
    // A lower bound over the sorted keys: the first index whose key is not below `key`; 0 on an
    // empty register, Count() when every key is below.
    int low = 0, high = Count();
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (Key(mid) < QByteArrayView(key))
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

int Lemmata::LowerBound(QByteArrayView text) const
{
    return Search(RegisterKey(text));
}

int Lemmata::FindKeywordPage(QByteArrayView text) const
{
    QByteArray key = RegisterKey(text);
    int at = Search(key);
    // Equal keys keep file order, so the earliest such entry in the file answers.
    if (at < Count() && Key(at) == QByteArrayView(key))
        return Page(at);
    const qsizetype blank = text.indexOf(' ');
    if (blank < 0)
        return 0;
    // "Thomas Mann" is registered as "Mann, Thomas".
    const QByteArray turned = text.sliced(blank + 1).toByteArray() + ", " + text.first(blank).toByteArray();
    // Blank and comma weigh 0, so this key is the key of the part after the first blank followed
    // by that of the part before it.
    key = RegisterKey(turned);
    at = Search(key);
    return at < Count() && Key(at) == QByteArrayView(key) ? Page(at) : 0;
}

std::vector<Lemmata::Suggestion> Lemmata::SuggestKeywords(const QList<QByteArray>& words, int group) const
{
    struct Ranked
    {
        int key;
        int index;
    };
    std::vector<Ranked> ranked;
    QByteArray d;
    for (int i = 0; i < Count(); ++i) {
        if (group >= 0 && Group(i) != group)
            continue;
        // The padding blanks make the keyword's own start and end count as word boundaries.
        d = ' ' + Cp1252Lower(Keyword(i)) + ' ';
        int score = 0;
        for (const QByteArray& w : words) {
            if (w.isEmpty())
                continue;
            // Only the first occurrence of each word is scored.
            const qsizetype at = d.indexOf(w);
            if (at < 0)
                continue;
            // 64 for a boundary before the match and 64 for one after it.
            if (at == 0 || !IsSuggestionLetter(d[at - 1]))
                score += 64;
            const qsizetype after = at + w.size();
            if (after >= d.size() || !IsSuggestionLetter(d[after]))
                score += 64;
            // A match at index 1, the keyword's start, earns a third 64; score is already positive
            // there.
            if (score > 0 && at == 1)
                score += 64;
        }
        // Longer keywords lose one point per byte. "Mann, Thomas" with word "mann": d has 14
        // bytes, score 192, key 192 * 64 - 14 + 64 = 12338. key > 63 holds only when score * 64 >=
        // d.size(), so a zero score never qualifies and a score of 64 needs d at most 64 bytes.
        const int key = score * 64 - static_cast<int>(d.size()) + 64;
        if (key > 63)
            ranked.push_back({ key, i });
    }
    // Stable, so equal keys stay in register order.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.key > b.key; });
    std::vector<Suggestion> result;
    // At most 16 suggestions, best first.
    for (size_t i = 0; i < ranked.size() && i < 16; ++i)
        result.push_back({ Keyword(ranked[i].index).toByteArray(), Page(ranked[i].index) });
    return result;
}

}
