/*
 * Helpers for the page view's links and hints that need no widgets. File links are sorted by their
 * name into picture, table, sound or link-index targets. Greek hint text is cut into drawn units
 * and wrapped to a width through a measuring function the caller supplies. Hint and preview
 * windows are placed inside a work area, and a Wikipedia article's source page is built as HTML
 * from an "@"-separated field list. SplitHintUnits feeds WrapHint, WikipediaSourcePage builds its
 * links through WikipediaAddress, and no function keeps state between calls.
 */
#include "windows/PageLinks.h"

#include "app/BandCommands.h"
#include "app/Cp1252.h"
#include "volume/VolumeFolder.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace folianto {

namespace {

const QString WikipediaHost = QStringLiteral("https://de.wikipedia.org");

// Percent-encodes the UTF-8 form of the text; the result is plain ASCII, so reading it as Latin-1
// loses nothing.
QString urlPart(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Only the address is escaped here; the caller passes link text that is already escaped or is a
// fixed string.
QString anchor(const QString& href, const QString& text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(href.toHtmlEscaped(), text);
}

}

// The test ignores case and matches the extension anywhere in the name, not only at its end.
bool NamesPicture(const QByteArray& name)
{
    const QByteArray lower = name.toLower();
    return lower.contains(".bmp") || lower.contains(".jpg") || lower.contains(".png") || lower.contains(".tif");
}

// The order of the tests decides the kind: a picture extension wins over ".t", which wins over
// ".mp3", and a name matching none of them goes to the link index.
FileLinkTarget ClassifyFileLink(const VolumeFolder& volume, const QByteArray& name)
{
    FileLinkTarget target;
    const QByteArray lower = name.toLower();
    const QString text = FromCp1252(name);
    auto inFolder = [&](const char* folder) {
        // Names come from volume data: findDataName refuses anything that
        // would leave the folder ("..", separators, absolute names).
        return volume.findDataName(QString::fromLatin1(folder), text).value_or(QString());
    };
    if (NamesPicture(name)) {
        target.kind = FileLinkTarget::Kind::Picture;
        target.path = inFolder("Images");
    } else if (lower.contains(".t")) {
        target.kind = FileLinkTarget::Kind::Table;
        target.path = inFolder("Tables");
    } else if (lower.contains(".mp3")) {
        target.kind = FileLinkTarget::Kind::Sound;
        target.path = inFolder("Wavs");
    } else {
        target.kind = FileLinkTarget::Kind::LinkIndex;
        // Only a real extension is cut: "Sound.wav" is looked up as "Sound",
        // while a name that merely contains ".wav" stays whole.
        target.lookupName = lower.endsWith(".wav") ? name.chopped(4) : name;
    }
    return target;
}

// Each "^" takes the two characters after it as one stacked unit, and every other byte, blanks
// included, becomes a plain unit; "a^xyb" gives "a", then "x" over "y", then "b".
std::vector<HintUnit> SplitHintUnits(QByteArrayView text)
{
    std::vector<HintUnit> units;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == '^') {
            // This holds only when both following characters exist.
            if (i + 2 < text.size()) {
                units.push_back({ QByteArray(1, text[i + 1]), QByteArray(1, text[i + 2]) });
                i += 3;
                continue;
            }
            // A "^" without its two characters at the end of the text: dropped;
            // what follows it (at most one character) stays plain.
            ++i;
            continue;
        }
        units.push_back({ QByteArray(1, text[i]), {} });
        ++i;
    }
    return units;
}

namespace {

// A stacked unit is as wide as the wider of its two characters, since they are drawn centred on
// one another.
int unitWidth(const HintUnit& unit, const HintMeasure& measure)
{
    const int first = measure(unit.first);
    return unit.second.isEmpty() ? first : std::max(first, measure(unit.second));
}

}

// Units are gathered into a word until a plain blank, and flushWord then puts the word on the
// current line or opens a new one. One blank is re-added per gap between words, so runs of blanks
// collapse and leading or trailing blanks vanish.
std::vector<HintLine> WrapHint(QByteArrayView text, int maxWidth, const HintMeasure& measure)
{
    std::vector<HintLine> lines;
    const std::vector<HintUnit> units = SplitHintUnits(text);
    const int blank = measure(" ");
    HintLine line;
    std::vector<HintUnit> word;
    int wordWidth = 0;
    auto flushWord = [&] {
        if (word.empty())
            return;
        // With a blank 5 wide, a maxWidth of 100 and a line already 60 wide, a word 40 wide needs
        // 45: 105 > 100, so the word opens a new line. A word on an empty line never wraps, which
        // is why an overlong word stands alone.
        const int extra = line.units.empty() ? wordWidth : blank + wordWidth;
        if (!line.units.empty() && line.width + extra > maxWidth) {
            lines.push_back(std::move(line));
            line = HintLine {};
        }
        if (!line.units.empty()) {
            line.units.push_back({ QByteArray(" "), {} });
            line.width += blank;
        }
        line.units.insert(line.units.end(), word.begin(), word.end());
        line.width += wordWidth;
        word.clear();
        wordWidth = 0;
    };
    for (const HintUnit& unit : units) {
        // A blank drawn as the second half of a stacked unit does not break a word.
        if (unit.second.isEmpty() && unit.first == " ") {
            flushWord();
            continue;
        }
        word.push_back(unit);
        wordWidth += unitWidth(unit, measure);
    }
    flushWord();
    // No blank follows the last line to push it out, so it is added here; empty text yields no
    // lines.
    if (!line.units.empty())
        lines.push_back(std::move(line));
    return lines;
}

// A page 500 wide gives 500*9/10-8 = 442; a page 200 wide gives 172, which is raised to 200.
int HintWrapWidth(int pageWidth)
{
    return std::max(200, pageWidth * 9 / 10 - 8);
}

// Only the right and bottom edges are checked. For a work area starting at x 0 and 1000 wide, a
// pointer at x 900 and a hint 200 wide: 1100 > 990, so x becomes 1000-11-200 = 789.
QPoint HintPosition(QPoint pointer, QSize size, const QRect& workArea)
{
    QPoint at = pointer;
    const int right = workArea.x() + workArea.width();
    const int bottom = workArea.y() + workArea.height();
    if (at.x() + size.width() > right - 10)
        at.setX(right - 11 - size.width());
    if (at.y() + size.height() > bottom - 10)
        at.setY(bottom - 11 - size.height());
    return at;
}

// Unlike the hint, the preview keeps no margin and may touch the right or bottom edge; the left
// and top edges are not checked.
QPoint PreviewPosition(QPoint pointer, QSize size, const QRect& workArea)
{
    QPoint at = pointer + QPoint(16, 16);
    const int right = workArea.x() + workArea.width();
    const int bottom = workArea.y() + workArea.height();
    if (at.x() + size.width() > right)
        at.setX(right - size.width());
    if (at.y() + size.height() > bottom)
        at.setY(bottom - size.height());
    return at;
}

// The address is fully encoded so it can go into an href as it is, where anchor then HTML-escapes
// it.
QString WikipediaAddress(const QString& title, int tag)
{
    return WikipediaUrl(title, tag).toString(QUrl::FullyEncoded);
}

// "Title@A@B@3" gives the title "Title", linked authors A and B, and 3 anonymous contributors.
// With two or more fields the last one is always read as the anonymous count, so in "Title@A"
// there are no authors, and A, not being a number, counts as 0.
QString WikipediaSourcePage(const QString& source)
{
    const QStringList e = source.split(QLatin1Char('@'));
    const qsizetype c = e.size();
    const QString title = e.value(0);
    // Titles and names come from volume data: escaped for the page, percent-
    // encoded in addresses, so that neither can add markup or change a link.
    const QString shown = title.toHtmlEscaped();
    int anonymous = 0;
    if (c >= 2) {
        bool ok = false;
        // A count that does not parse, or that is zero or negative, adds no anonymous clause.
        anonymous = e.at(c - 1).trimmed().toInt(&ok);
        if (!ok)
            anonymous = 0;
    }
    QString authors = QStringLiteral("Folgende Autoren haben daran mitgearbeitet: ");
    const qsizetype authorCount = c >= 2 ? c - 2 : 0;
    for (qsizetype i = 1; i <= authorCount; ++i) {
        if (i > 1)
            authors += QStringLiteral(", ");
        const QString& name = e.at(i);
        // An author given as "..." is kept as plain text and gets no user-page link.
        if (name == QLatin1String("..."))
            authors += QStringLiteral("...");
        else
            authors += anchor(WikipediaHost + QStringLiteral("/wiki/Benutzer:") + urlPart(name), name.toHtmlEscaped());
    }
    if (anonymous <= 0) {
        authors += QLatin1Char('.');
    } else {
        if (authorCount > 0)
            authors += QStringLiteral(", sowie ");
        authors += QString::number(anonymous) + QStringLiteral(" anonyme Internetnutzer.");
    }

    QString page = QStringLiteral("<title>Quelle</title>\r\n<p>Dieser Artikel ist eine Momentaufnahme vom 1. "
                                  "September 2004, 02:00 Uhr des Artikels <strong>")
        + shown + QStringLiteral("</strong>") + QStringLiteral(" aus der freien Enzyklopädie ");
    page += anchor(WikipediaHost + QStringLiteral("/"), QStringLiteral("Wikipedia")) + QStringLiteral(". ");
    page += QStringLiteral("<p>") + authors + QStringLiteral("</p>");
    // Tags 3, 1, 0 and 2 choose the versions, discussion, article and edit addresses, in the order
    // the header lists them.
    page += QStringLiteral("<p>Die ") + anchor(WikipediaAddress(title, 3), QStringLiteral("Bearbeitungsgeschichte"))
        + QStringLiteral(" und die ") + anchor(WikipediaAddress(title, 1), QStringLiteral("Diskussionsseite"))
        + QStringLiteral(" finden sich in der ") + anchor(WikipediaAddress(title, 0), QStringLiteral("Onlineversion"))
        + QStringLiteral(". Dort kann der Artikel ") + anchor(WikipediaAddress(title, 2), QStringLiteral("bearbeitet"))
        + QStringLiteral(" werden, um Ergänzungen vorzunehmen und Fehler zu korrigieren.");
    page += QStringLiteral("<p>Der Artikel steht unter der ")
        + anchor(QStringLiteral("https://www.gnu.org/licenses/fdl.txt"), QStringLiteral("GNU Lizenz für freie Dokumentation"))
        + QStringLiteral(".</p>");
    return page;
}

}
