/*
 * Tells the kind and volume of a file handed over, from its first 4096 bytes and its extension. A
 * selection header wins over any name. A ".tqz" extension comes next, then the passage extensions,
 * where the header's "band=" is preferred to the name's digits, and last the selection extensions.
 * Anything else stays Unknown.
 */
#include "app/UserFile.h"

#include "app/RegularFile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>

namespace folianto {

namespace {

// Enough for the header line of a passage file and the first lines of a
// selection file; the rest of a file is never read here.
constexpr qint64 HeadBytes = 4096;

QByteArray firstLine(const QByteArray& head)
{
    qsizetype end = 0;
    // Stops at "\r" as well as "\n", so headers with Windows line ends compare equal; with no line
    // end the whole head is the line.
    while (end < head.size() && head[end] != '\r' && head[end] != '\n')
        ++end;
    return head.left(end);
}

std::optional<int> number(const QByteArray& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// "$$band=5$build=0$sort=_main$": the entries are sorted, so "band" is looked for by name.
std::optional<int> passageHeaderVolume(const QByteArray& head)
{
    const QByteArray line = firstLine(head);
    if (!line.startsWith("$$"))
        return std::nullopt;
    for (const QByteArray& entry : line.mid(2).split('$')) {
        // The first "band=" entry counts; a value that does not read as a number gives no volume.
        if (entry.startsWith("band="))
            return number(entry.mid(5));
    }
    return std::nullopt;
}

// "Folianto Auswahldatei", then "CDMajor=5".
std::optional<int> selectionHeaderVolume(const QByteArray& head)
{
    if (firstLine(head) != "Folianto Auswahldatei")
        return std::nullopt;
    const QList<QByteArray> lines = head.split('\n');
    if (lines.size() < 2)
        return std::nullopt;
    // trimmed() also drops the "\r" of a Windows line end.
    const QByteArray second = lines[1].trimmed();
    if (!second.startsWith("CDMajor="))
        return std::nullopt;
    return number(second.mid(8));
}

}

UserFile ClassifyUserFile(const QString& path)
{
    QByteArray head;
    QFile file(path);
    // An unreadable file leaves the head empty, so only the extension decides.
    if (OpenRegularFile(file))
        head = file.read(HeadBytes);
    const QString suffix = QFileInfo(path).suffix().toLower();

    if (const std::optional<int> volume = selectionHeaderVolume(head))
        return { UserFileKind::Selection, volume };
    if (suffix == QLatin1String("tqz"))
        return { UserFileKind::SearchPackage, std::nullopt };

    static const QRegularExpression passageSuffix(QStringLiteral("^tq(x?)([0-9]{2,3})$"));
    const QRegularExpressionMatch passage = passageSuffix.match(suffix);
    if (const std::optional<int> volume = passageHeaderVolume(head); volume && passage.hasMatch())
        return { UserFileKind::Passages, volume };
    if (passage.hasMatch()) {
        const int digits = passage.captured(2).toInt();
        // The "x" makes the volume negative: ".tq05" gives 5, ".tqx03" gives -3.
        return { UserFileKind::Passages, passage.captured(1).isEmpty() ? digits : -digits };
    }

    static const QRegularExpression selectionSuffix(QStringLiteral("^(?:aus([0-9]{2,})|aux(-[0-9]+))$"));
    const QRegularExpressionMatch selection = selectionSuffix.match(suffix);
    if (selection.hasMatch()) {
        // ".aus05" gives "05" and so 5; ".aux-45" gives "-45" and so -45; digits too many for an
        // int fail toInt, and the file stays Unknown.
        const QString digits = selection.captured(1).isEmpty() ? selection.captured(2) : selection.captured(1);
        bool ok = false;
        const int volume = digits.toInt(&ok);
        if (ok)
            return { UserFileKind::Selection, volume };
    }
    return {};
}

}
