/*
 * Builds the bracketed citation that ends copied page text, and the header text of a page, from
 * its contents path. AdjustPath fills a missing level-3 title from level 2 and shortens the
 * level-1 title, which BuildCitation turns into the author via AuthorPrefix. The citation joins
 * author, title, volume and page, then the place in the printed edition taken from the first and
 * last CitationPlace, then the source labels.
 */
#include "display/Citation.h"

#include "app/Lookup.h"

namespace folianto {

QString UpToComma(const QString& text)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    // Without a comma the whole text is kept; "A, B" gives "A".
    return comma < 0 ? text : text.left(comma);
}

void AdjustPath(ContentsPath& path)
{
    // L3 is copied from L2 only when L1 is set, and before L1 is shortened.
    if (!path.L1.isEmpty() && path.L3.isEmpty() && !path.L2.isEmpty())
        path.L3 = path.L2;
    if (path.L1 == QLatin1String("Materialien zu Leben und Werk"))
        path.L1 = QStringLiteral("Materialien");
    path.L1 = UpToComma(path.L1);
}

QString HeaderText(int page, const ContentsPath& path)
{
    if (path.L1.isEmpty())
        return {};
    if (!path.D.isEmpty())
        return path.D;
    if (!path.L3.isEmpty())
        return path.L3;
    if (!path.L2.isEmpty())
        return path.L2;
    // A path holding only L1 shows nothing on page 1 and L1 from page 2 on.
    return page >= 2 ? path.L1 : QString();
}

QString AuthorPrefix(const QString& l1)
{
    return UpToComma(l1) + QStringLiteral(": ");
}

QString BuildCitation(const CitationInput& input)
{
    QString c = QStringLiteral("[") + AuthorPrefix(input.path.L1);
    if (!input.path.L3.isEmpty())
        c += input.path.L3 + QStringLiteral(". ");
    c += input.volumeTitle + QStringLiteral(", ") + LookupFormat("ss", QStringLiteral("S. %1"), input.page);

    const CitationPlace& a = input.first;
    const CitationPlace& b = input.last;
    // A page without any book-page boundary has no place in the printed
    // edition to name: no "S. 0".
    if (!a.siglum.isEmpty() && a.bookPage > 0) {
        const QString vgl = Lookup("vgl", QStringLiteral("vgl."));
        const QString p = Lookup("s", QStringLiteral("S.")) + QLatin1Char(' ');
        if (input.wholePage) {
            // With the default lookups this gives e.g. " (vgl. X, S. 12 ff.)".
            c += QStringLiteral(" (%1 %2, %3%4 %5)").arg(vgl, a.siglum, p).arg(a.bookPage).arg(Lookup("ff", QStringLiteral("ff.")));
        } else if (a.siglum != b.siglum) {
            // Marked text spanning two sigla names both places, e.g. " (vgl. X, S. 12; Y, S. 3)".
            c += QStringLiteral(" (%1 %2, %3%4; %5, %6%7)").arg(vgl, a.siglum, p).arg(a.bookPage).arg(b.siglum, p).arg(b.bookPage);
        } else {
            c += QStringLiteral(" (%1 %2, %3%4").arg(vgl, a.siglum, p).arg(a.bookPage);
            // Same siglum: pages 12 to 14 give "S. 12-14", a single page just "S. 12".
            if (b.bookPage != a.bookPage)
                c += QStringLiteral("-%1").arg(b.bookPage);
            c += QLatin1Char(')');
        }
    }
    if (!a.sourceLabel.isEmpty())
        c += QLatin1Char(' ') + a.sourceLabel;
    // A second source label is added only for marked text and only when it differs from the first.
    if (!input.wholePage && b.sourceLabel != a.sourceLabel && !b.sourceLabel.isEmpty())
        c += QLatin1Char(' ') + b.sourceLabel;
    return c + QLatin1Char(']');
}

}
