#pragma once

#include <QSettings>
#include <QString>

#include <memory>

namespace folianto {

// The settings store: one INI file whose groups are the sections ("Global",
// "User", "Global/Farbfilter" and one per volume folder). Booleans and integers
// are stored as integers. A missing value, or one that does not read as the
// wanted type, gives the caller's default.
class TQ4Registry
{
public:
    explicit TQ4Registry(const QString& filePath);
    ~TQ4Registry();
    TQ4Registry(const TQ4Registry&) = delete;
    TQ4Registry& operator=(const TQ4Registry&) = delete;

    // ~/.config/Quillon/Tessaro4.conf, or the file named by FOLIANTO_CONFIG.
    static QString DefaultFilePath();

    QString filePath() const;

    bool hasValue(const QString& section, const QString& name) const;
    QString ReadStringDefault(const QString& section, const QString& name, const QString& def) const;
    int ReadIntegerDefault(const QString& section, const QString& name, int def) const;
    bool ReadBoolDefault(const QString& section, const QString& name, bool def) const;

    void WriteString(const QString& section, const QString& name, const QString& value);
    void WriteInteger(const QString& section, const QString& name, int value);
    void WriteBool(const QString& section, const QString& name, bool value);
    void DeleteValue(const QString& section, const QString& name);

    // The write rule of every preference: read with the write default, and write
    // only when the new value differs from what that read gives.
    void WriteStringIfChanged(const QString& section, const QString& name, const QString& value,
        const QString& writeDefault);
    void WriteIntegerIfChanged(const QString& section, const QString& name, int value, int writeDefault);
    void WriteBoolIfChanged(const QString& section, const QString& name, bool value, bool writeDefault);

    // Removes the section with all its values and subsections.
    void DeleteSection(const QString& section);
    QStringList ValueNames(const QString& section) const;
    QStringList SubSections(const QString& section) const;

    // Writes pending changes to disk; true when the file holds them all.
    // When it could not be written completely the previous file stays.
    bool Flush();

    // Where the previous file is kept while a new one is written.
    static QString KeptCopyName(const QString& filePath);

private:
    bool syncSafely();
    QString key(const QString& section, const QString& name) const;
    void afterWrite();

    std::unique_ptr<QSettings> m_settings;
};

}
