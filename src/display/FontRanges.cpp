/*
 * Serves the font dialog: it lists the families offered, names the subrange bits set in a Unicode
 * signature, and reads that signature from a font's OS/2 table. FontSignature maps a family that
 * is not installed through QtTextMetrics::ResolveFamily before reading. UnicodeRangeNames looks
 * bits up in a fixed table, so a bit missing from the table never gets a name.
 */
#include "display/FontRanges.h"

#include "display/QtTextMetrics.h"

#include <QFont>
#include <QFontDatabase>
#include <QRawFont>
#include <QtEndian>

#include <array>

namespace folianto {

namespace {

// One named bit of the signature; the table lists them in increasing bit order.
struct RangeName
{
    int bit;
    const char* name;
};

constexpr std::array<RangeName, 34> RangeTable = { {
    { 0, "Basic Latin" },
    { 1, "C1 Controls and Latin-1 Supplement" },
    { 2, "Latin Extended-A" },
    { 3, "Latin Extended-B" },
    { 4, "IPA Extensions" },
    { 5, "Spacing Modifier Letters" },
    { 6, "Combining Diacritical Marks" },
    { 7, "Greek" },
    { 8, "--" },
    { 9, "Cyrillic" },
    { 10, "Armenian" },
    { 11, "Hebrew" },
    { 12, "--" },
    { 13, "Arabic" },
    { 29, "Latin Extended" },
    { 30, "Greek Extended" },
    { 31, "General Punctuation" },
    { 32, "Superscripts and Subscripts" },
    { 33, "Currency Symbols" },
    { 34, "Combining Diacritical Marks For Symbols" },
    { 35, "Letterlike Symbols" },
    { 36, "Number Forms" },
    { 37, "Arrows" },
    { 38, "Mathematical Operators" },
    { 39, "Miscellaneous Technical" },
    { 40, "Control Pictures" },
    { 41, "Optical Character Recognition" },
    { 42, "Enclosed Alphanumerics" },
    { 43, "Box Drawing" },
    { 44, "Block Elements" },
    { 45, "Geometric Shapes" },
    { 46, "Miscellaneous Symbols" },
    { 47, "Dingbats" },
    { 60, "Private Use Area" },
} };

}

QStringList PageFontChoices()
{
    QStringList families = QFontDatabase::families();
    // A page font name is added only when no installed family matches it ignoring case, so no name
    // appears twice.
    for (const char* windowsName : { "Times New Roman", "Arial", "Courier New" }) {
        const QString name = QString::fromLatin1(windowsName);
        if (!families.contains(name, Qt::CaseInsensitive))
            families << name;
    }
    families.sort(Qt::CaseInsensitive);
    return families;
}

QStringList UnicodeRangeNames(const UnicodeRanges& ranges)
{
    QStringList names;
    // Names come out in table order, whatever order the bits were set in.
    for (const RangeName& entry : RangeTable) {
        if (ranges.has(entry.bit))
            names << QString::fromLatin1(entry.name);
    }
    return names;
}

UnicodeRanges FontSignature(const QString& family)
{
    UnicodeRanges ranges;
    // The Windows names of the page fonts stand for the fonts the pages are
    // drawn with; any other family must be installed itself, or the signature
    // would be that of whatever font stands in for it.
    QString installed = family;
    // A name that is not installed is mapped through ResolveFamily; if the result is empty or also
    // not installed, the signature stays empty.
    if (!QFontDatabase::families().contains(installed, Qt::CaseInsensitive))
        installed = QtTextMetrics::ResolveFamily(family);
    if (installed.isEmpty() || !QFontDatabase::families().contains(installed, Qt::CaseInsensitive))
        return ranges;
    QFont font(installed);
    font.setPixelSize(100);
    // Without font merging, the raw font is the family's own font and not one that supplies its
    // missing glyphs.
    font.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray table = raw.isValid() ? raw.fontTable("OS/2") : QByteArray();
    // ulUnicodeRange1-4 lie at offset 42 of the OS/2 table, big-endian.
    if (table.size() < 58)
        return ranges;
    // The size check guarantees that bytes 42 to 57, four big-endian 32-bit words, are present
    // before they are read.
    const auto* data = reinterpret_cast<const uchar*>(table.constData());
    for (std::size_t i = 0; i < ranges.words.size(); ++i)
        ranges.words[i] = qFromBigEndian<quint32>(data + 42 + 4 * i);
    return ranges;
}

}
