/*
 * Parses Windows-1252 bytes once into a flat list of section, key and value entries in file order.
 * Lookups scan that list linearly with case-insensitive comparison and return the first hit, so an
 * earlier duplicate hides later ones. ReadString, ReadInteger and ReadBool all rely on the same
 * lookup.
 */
#include "volume/IniFile.h"

#include "app/Cp1252.h"

#include <QList>

namespace folianto {

IniFile::IniFile(QByteArrayView bytes)
{
    const QString text = FromCp1252(bytes);
    QString section;
    // Lines are split on LF only; trimmed() then removes a CR left at the end.
    for (QStringView line : QStringView(text).split(QChar(u'\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // A "[" line without "]" leaves the current section unchanged, while "[]" switches to
            // the section with an empty name. Keys that come before any header also fall under
            // that empty name.
            if (close > 0)
                section = line.sliced(1, close - 1).trimmed().toString();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // This skips lines without "=" and lines whose key would be empty.
        if (equals <= 0)
            continue;
        QStringView value = line.sliced(equals + 1).trimmed();
        // Quotes are removed only when the same kind stands at both ends, so a lone `"` or a value
        // such as `"a'` stays as it is.
        if (value.size() >= 2 && ((value.startsWith(u'"') && value.endsWith(u'"'))
                || (value.startsWith(u'\'') && value.endsWith(u'\''))))
            value = value.sliced(1, value.size() - 2);
        m_entries.push_back({ section, line.first(equals).trimmed().toString(), value.toString() });
    }
}

const IniFile::Entry* IniFile::find(const QString& section, const QString& key) const
{
    for (const Entry& entry : m_entries) {
        if (entry.section.compare(section, Qt::CaseInsensitive) == 0
            && entry.key.compare(key, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    return find(section, key) != nullptr;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const Entry* entry = find(section, key);
    return entry ? entry->value : def;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    const Entry* entry = find(section, key);
    if (!entry)
        return def;
    QString text = entry->value;
    bool ok = false;
    int value = 0;
    // For example, "$1F" and "0x1f" both give 31, and "-5" gives -5. An empty value, "12abc" or a
    // number beyond the int range fails the conversion and yields `def`.
    if (text.startsWith(u'$'))
        value = text.mid(1).toInt(&ok, 16);
    else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : def;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    // For example, "2" gives true and "0" gives false, while "yes" fails the integer conversion
    // and yields `def`.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

}
