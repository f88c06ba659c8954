/*
 * Serves a volume's HTML pages from two sources: a loose file under Html/ found by name, or else a
 * slice of Html/HTMLs.dat located through the index Html/HTMLs.idx. OpenIndex reads the index file
 * and OpenIndexBytes parses it into the name-to-offset map that ReadHtml consults; CloseIndex
 * empties the map.
 */
#include "volume/HTMLStream.h"

#include "app/Cp1252.h"
#include "app/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace folianto {

namespace {

// Caps both the index and loose page files at 2^28 bytes (256 MiB).
constexpr qint64 MaxIndexSize = qint64(1) << 28;

std::optional<qint64> decimal(QByteArrayView text)
{
    // At most 18 digits, so value * 10 stays inside qint64; empty text is rejected.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}

HTMLStream::HTMLStream(VolumeFolder volume)
    : m_volume(std::move(volume))
{
}

void HTMLStream::OpenIndex()
{
    m_pages.clear();
    const std::optional<QString> path = m_volume.find(u"Html/HTMLs.idx");
    if (!path || !QFileInfo(*path).isFile())
        return;
    QFile file(*path);
    if (!OpenRegularFile(file) || file.size() > MaxIndexSize)
        return;
    OpenIndexBytes(file.readAll());
}

// Each line is split once here. The name is what stands before the separator
// in front of the offset digits, so a lookup matches whole names only and
// "Page1" never finds the line of "Page10".
void HTMLStream::OpenIndexBytes(QByteArrayView index)
{
    m_pages.clear();
    qsizetype pos = 0;
    while (pos < index.size()) {
        qsizetype end = pos;
        while (end < index.size() && index[end] != '\r' && index[end] != '\n')
            ++end;
        const QByteArrayView line = index.sliced(pos, end - pos);
        pos = end + 1;
        // LF, CR and CRLF endings are all accepted; a CRLF counts as one break rather than two
        // with an empty line between.
        if (end + 1 < index.size() && index[end] == '\r' && index[end + 1] == '\n')
            ++pos;
        const qsizetype tab = line.lastIndexOf('\t');
        if (tab < 0)
            continue;
        qsizetype digits = tab;
        // Walks back over the offset digits that stand before the tab. Example: "Page1 120\t40"
        // gives the name "Page1", offset 120 and length 40.
        while (digits > 0 && line[digits - 1] >= '0' && line[digits - 1] <= '9')
            --digits;
        // A line needs at least one name byte before the separator and at least one offset digit.
        if (digits < 2 || digits == tab)
            continue;
        const QByteArray name = line.first(digits - 1).toByteArray();
        const std::optional<qint64> offset = decimal(line.sliced(digits, tab - digits));
        const std::optional<qint64> length = decimal(line.sliced(tab + 1));
        if (!offset || !length)
            continue;
        // The first line for a name wins; later duplicates are ignored.
        if (!m_pages.contains(name))
            m_pages.insert(name, { *offset, *length });
    }
}

void HTMLStream::CloseIndex()
{
    m_pages.clear();
}

QByteArray HTMLStream::ReadHtml(const QByteArray& name) const
{
    const auto it = m_pages.constFind(name);
    if (it == m_pages.cend() || it->length == 0)
        return {};
    const std::optional<QString> path = m_volume.find(u"Html/HTMLs.dat");
    if (!path)
        return {};
    QFile file(*path);
    // Compares length with size minus offset, so offset plus length is never computed and cannot
    // overflow.
    if (!OpenRegularFile(file) || it->offset > file.size() || it->length > file.size() - it->offset
        || !file.seek(it->offset))
        return {};
    QByteArray text = file.read(it->length);
    // A short read yields nothing rather than a partial page.
    return text.size() == it->length ? text : QByteArray();
}

QByteArray HTMLStream::Page(const QByteArray& name) const
{
    // Page names come from links in the volume's text: only plain file names
    // inside "Html/" are opened.
    if (const std::optional<QString> path = m_volume.findDataName(u"Html", FromCp1252(name));
        path && QFileInfo(*path).isFile()) {
        QFile file(*path);
        if (OpenRegularFile(file) && file.size() <= MaxIndexSize)
            return file.readAll();
    }
    // Falls back to the packed file when no loose page exists, it does not open, or it exceeds the
    // size cap.
    return ReadHtml(name);
}

}
