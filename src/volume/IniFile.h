#pragma once

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace folianto {

// A read-only INI text (Windows-1252) as the volume information file uses it:
// "[Section]" lines and "Key=Value" lines. Section and key names ignore case,
// the first occurrence of a key counts, blanks around names and values and a
// pair of quotes around a value are dropped, lines starting with ";" are
// comments. Any bytes parse; what is no section or key line is ignored.
class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(QByteArrayView bytes);

    bool hasKey(const QString& section, const QString& key) const;
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // A decimal integer (with sign), or hexadecimal with "$" or "0x"; anything else gives `def`.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    // An integer that is not 0.
    bool ReadBool(const QString& section, const QString& key, bool def) const;

private:
    struct Entry
    {
        QString section;
        QString key;
        QString value;
    };
    const Entry* find(const QString& section, const QString& key) const;

    std::vector<Entry> m_entries;
};

}
