/*
 * Parses a volume source: a manifest of "key: value" lines up to a line "---", followed by the
 * markup text. ParseVolumeSource walks the content line by line, counting lines for SourceError
 * messages, checks each value by its key and resolves file references against the source's folder.
 * ReadVolumeSource reads the file as UTF-8, strips CR and passes its folder along. The manifest
 * must name a volume and a title; the rest after "---" becomes the text, with the number of its
 * first line kept.
 */
#include "authoring/VolumeSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "volume/VolumeFolder.h"

namespace folianto::authoring {

namespace {

// Both bounds are inclusive; a non-number or an out-of-range value throws, naming the key, the
// bounds and the value.
int toInt(const QString& value, int line, const QString& key, int low, int high)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok || number < low || number > high)
        throw SourceError(line, QStringLiteral("%1: Zahl von %2 bis %3 erwartet, nicht \"%4\"")
                                    .arg(key).arg(low).arg(high).arg(value));
    return number;
}

// Only these exact, case-sensitive spellings are accepted.
bool toBool(const QString& value, int line, const QString& key)
{
    if (value == QLatin1String("yes") || value == QLatin1String("ja") || value == QLatin1String("1"))
        return true;
    if (value == QLatin1String("no") || value == QLatin1String("nein") || value == QLatin1String("0"))
        return false;
    throw SourceError(line, QStringLiteral("%1: yes oder no erwartet, nicht \"%2\"").arg(key, value));
}

QStringList fields(const QString& value, int line, const QString& key, int least, int most)
{
    // "a | b.png | Caption" gives three trimmed parts; the count must lie between least and most,
    // and only the first part must be non-empty.
    QStringList parts = value.split(QLatin1Char('|'));
    for (QString& part : parts)
        part = part.trimmed();
    if (parts.size() < least || parts.size() > most || parts.first().isEmpty())
        throw SourceError(line, QStringLiteral("%1: erwartet NAME | DATEI ...").arg(key));
    return parts;
}

QString existingFile(const QDir& folder, const QString& name, int line)
{
    // Relative names resolve against the source's folder; the path must name a regular file.
    const QString path = folder.absoluteFilePath(name);
    if (!QFileInfo(path).isFile())
        throw SourceError(line, QStringLiteral("Datei nicht gefunden: %1").arg(name));
    return path;
}

}

VolumeSource ParseVolumeSource(const QString& content, const QString& folder)
{
    VolumeSource source;
    VolumeManifest& m = source.manifest;
    const QDir dir(folder);
    bool haveVolume = false;
    qsizetype pos = 0;
    int line = 0;
    for (;;) {
        // Running out of content before "---" is an error, reported at the last line read.
        if (pos >= content.size())
            throw SourceError(line, QStringLiteral("Die Zeile \"---\" nach dem Manifest fehlt."));
        // A last line without a newline ends at the content's end; pos then passes the size, and
        // the next pass throws.
        qsizetype end = content.indexOf(QLatin1Char('\n'), pos);
        if (end < 0)
            end = content.size();
        ++line;
        const QString raw = content.mid(pos, end - pos);
        pos = end + 1;
        const QString text = raw.trimmed();
        if (text == QLatin1String("---"))
            break;
        // Blank and "#" lines are skipped but still counted, so line numbers match the file.
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        // Only the first colon splits, so "title: A: B" gives the value "A: B"; a missing colon or
        // an empty key is refused.
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            throw SourceError(line, QStringLiteral("Manifestzeile ohne \"Schlüssel: Wert\": %1").arg(text));
        const QString key = text.left(colon).trimmed();
        const QString value = text.mid(colon + 1).trimmed();
        if (key == QLatin1String("volume")) {
            m.volume = toInt(value, line, key, -77, 119);
            haveVolume = true;
        } else if (key == QLatin1String("edition")) {
            m.edition = toInt(value, line, key, 0, 0x7FFFFFFF);
        } else if (key == QLatin1String("build")) {
            m.build = toInt(value, line, key, 0, 0x7FFFFFFF);
        } else if (key == QLatin1String("images-preview")) {
            m.imagesPreview = toBool(value, line, key);
        } else if (key == QLatin1String("title")) {
            m.title = value;
        } else if (key.startsWith(QLatin1String("mark"))) {
            const QStringList names { QStringLiteral("mark1"), QStringLiteral("mark2"), QStringLiteral("mark3"),
                QStringLiteral("mark4"), QStringLiteral("mark2a") };
            const qsizetype i = names.indexOf(key);
            if (i < 0)
                throw SourceError(line, QStringLiteral("Unbekannter Schlüssel: %1").arg(key));
            m.markCaptions[i] = value;
        } else if (key == QLatin1String("tag")) {
            m.tags.append(value);
        } else if (key == QLatin1String("label")) {
            m.labels.append(value);
        } else if (key == QLatin1String("group")) {
            m.groups.append(value);
        } else if (key == QLatin1String("image")) {
            const QStringList f = fields(value, line, key, 2, 4);
            // Caption and text are optional; QStringList::value gives empty strings for missing
            // parts.
            m.images.push_back({ f[0], existingFile(dir, f[1], line), f.value(2), f.value(3) });
        } else if (key == QLatin1String("html")) {
            const QStringList f = fields(value, line, key, 2, 2);
            m.htmls.push_back({ f[0], existingFile(dir, f[1], line) });
        } else if (key == QLatin1String("table")) {
            const QStringList f = fields(value, line, key, 2, 2);
            // Names with a folder part or a leading dot are refused, so the copy stays directly
            // inside Data.
            if (f[0].contains(QLatin1Char('/')) || f[0].contains(QLatin1Char('\\')) || f[0].startsWith(QLatin1Char('.')))
                throw SourceError(line, QStringLiteral("Tabellenname ohne Ordner erwartet: %1").arg(f[0]));
            m.tables.push_back({ f[0], existingFile(dir, f[1], line) });
        } else if (key == QLatin1String("record-table")) {
            const QStringList f = fields(value, line, key, 2, 3);
            const QString name = f[0].toLower();
            static const QRegularExpression tableName(QStringLiteral("^(tabelle[0-3]\\.tab|tabellen\\.txt)$"));
            if (!tableName.match(name).hasMatch())
                throw SourceError(line, QStringLiteral("record-table: tabelle0.tab bis tabelle3.tab oder tabellen.txt erwartet"));
            // Without a mode, tabellen.txt defaults to 3 and tabelleN.tab to 1; an explicit mode
            // may be 0 to 4 except 2.
            const int mode = f.size() > 2 ? toInt(f[2], line, key, 0, 4)
                                          : (name == QLatin1String("tabellen.txt") ? 3 : 1);
            if (mode == 2)
                throw SourceError(line, QStringLiteral("record-table: Modus 0, 1, 3 oder 4 erwartet"));
            // The name is matched in lower case but stored as written.
            m.recordTables.push_back({ f[0], existingFile(dir, f[1], line), mode });
        } else if (key == QLatin1String("table-file")) {
            const QStringList f = fields(value, line, key, 2, 2);
            if (!VolumeFolder::IsSafeDataName(f[0]))
                throw SourceError(line, QStringLiteral("Tabellenname ohne Ordner erwartet: %1").arg(f[0]));
            m.tableFiles.push_back({ f[0], existingFile(dir, f[1], line) });
        } else if (key == QLatin1String("break-level")) {
            m.breakLevel = toInt(value, line, key, 0, 4);
        } else if (key == QLatin1String("cover-colour")) {
            bool ok = value.size() == 7 && value.startsWith(QLatin1Char('#'));
            const unsigned rgb = value.mid(1).toUInt(&ok, 16);
            if (!ok)
                throw SourceError(line, QStringLiteral("cover-colour: #RRGGBB erwartet"));
            m.coverColour = rgb;
        } else {
            throw SourceError(line, QStringLiteral("Unbekannter Schlüssel: %1").arg(key));
        }
    }
    if (!haveVolume)
        throw SourceError(0, QStringLiteral("Das Manifest nennt keine Bandnummer (volume)."));
    if (m.title.isEmpty())
        throw SourceError(0, QStringLiteral("Das Manifest nennt keinen Titel (title)."));
    // The text starts right after the "---" line; firstTextLine lets later messages refer to lines
    // of the source file.
    source.text = content.mid(pos);
    source.firstTextLine = line + 1;
    return source;
}

VolumeSource ReadVolumeSource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SourceError(0, QStringLiteral("Quelldatei nicht lesbar: %1").arg(path));
    QString content = QString::fromUtf8(file.readAll());
    // Removing CR makes CR LF files split into the same lines as LF files.
    content.remove(QLatin1Char('\r'));
    return ParseVolumeSource(content, QFileInfo(path).absolutePath());
}

}
