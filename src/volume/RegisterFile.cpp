/*
 * Scans the bytes of a keyword register file and hands each well-formed entry to a callback; the
 * two query functions are built on that walk, one stopping at the first entry it is given and one
 * comparing keywords in lowered form. Lines without "#" are skipped whole. After an entry's digits
 * the scan resumes at the very next byte, so any further characters on the same line are read as
 * the start of another entry.
 */
#include "volume/RegisterFile.h"

#include "app/Cp1252.h"

#include <algorithm>

namespace folianto {

namespace {

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

}

void ForEachRegisterEntry(QByteArrayView file, int groupCount, const std::function<bool(const RegisterLine&)>& visit)
{
    const qsizetype size = file.size();
    qsizetype p = 0;
    // Line-end bytes are stepped over one at a time, so CRLF, LF and empty lines all work.
    while (p < size) {
        if (isLineEnd(file[p])) {
            ++p;
            continue;
        }
        qsizetype end = p;
        while (end < size && !isLineEnd(file[end]))
            ++end;
        // `hash` is relative to `p`; `p + hash` is its position in the whole file.
        const qsizetype hash = file.sliced(p, end - p).indexOf('#');
        if (hash < 0) {
            p = end;
            continue;
        }
        qsizetype start = p;
        while (start < p + hash && file[start] == ' ')
            ++start;
        RegisterLine line;
        line.keyword = file.sliced(start, p + hash - start).toByteArray();
        qsizetype q = p + hash;
        // Any run of "#" may separate keyword and group letter: "Rom##B12" gives keyword "Rom",
        // group 1, page 12.
        while (q < end && file[q] == '#')
            ++q;
        bool grouped = false;
        if (q < end) {
            const auto letter = static_cast<unsigned char>(file[q]);
            // The byte is taken unsigned so high bytes cannot go negative; a letter below "A" or
            // at or past "A" + groupCount leaves `grouped` false and the entry is not visited.
            grouped = letter >= 'A' && letter - 'A' < groupCount;
            line.group = letter - 'A';
            ++q;
        }
        // No digits leave the page at 0, which also drops the entry.
        qint64 page = 0;
        while (q < end && file[q] >= '0' && file[q] <= '9') {
            // Longer numbers are no page of any volume.
            page = std::min<qint64>(page * 10 + (file[q] - '0'), qint64(0x7FFFFFFF));
            ++q;
        }
        line.page = static_cast<int>(page);
        if (grouped && line.page > 0 && !line.keyword.isEmpty() && !visit(line))
            return;
        p = q;
    }
}

bool RegisterHasEntry(QByteArrayView file, int groupCount)
{
    bool found = false;
    // Returning false at once stops the walk at the first accepted entry.
    ForEachRegisterEntry(file, groupCount, [&found](const RegisterLine&) {
        found = true;
        return false;
    });
    return found;
}

int RegisterKeywordPage(QByteArrayView file, int groupCount, QByteArrayView keyword)
{
    const QByteArray wanted = Cp1252Lower(keyword);
    if (wanted.isEmpty())
        return 0;
    QByteArray rotated;
    // Only the first blank splits, and a leading blank is not used: "a b c" becomes "b c, a".
    if (const qsizetype blank = wanted.indexOf(' '); blank > 0)
        rotated = wanted.mid(blank + 1) + ", " + wanted.left(blank);
    int exact = 0;
    int turned = 0;
    ForEachRegisterEntry(file, groupCount, [&](const RegisterLine& line) {
        // Unlike the walk, both ends are trimmed before comparing.
        const QByteArray lower = Cp1252Lower(line.keyword.trimmed());
        if (lower == wanted) {
            exact = line.page;
            return false;
        }
        // The first rotated match is remembered, but the walk goes on because an exact match later
        // in the file wins.
        if (turned == 0 && !rotated.isEmpty() && lower == rotated)
            turned = line.page;
        return true;
    });
    return exact > 0 ? exact : turned;
}

}
