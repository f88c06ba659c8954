#include "app/TQ4Registry.h"

#include <QDir>
#include <QStandardPaths>

namespace folianto {

TQ4Registry::TQ4Registry(const QString& filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

TQ4Registry::~TQ4Registry()
{
    m_settings->sync();
}

QString TQ4Registry::DefaultFilePath()
{
    const QString configured = qEnvironmentVariable("FOLIANTO_CONFIG");
    if (!configured.isEmpty())
        return configured;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Quillon/Tessaro4.conf");
}

QString TQ4Registry::filePath() const
{
    return m_settings->fileName();
}

QString TQ4Registry::key(const QString& section, const QString& name) const
{
    return section.isEmpty() ? name : section + QLatin1Char('/') + name;
}

bool TQ4Registry::hasValue(const QString& section, const QString& name) const
{
    return m_settings->contains(key(section, name));
}

QString TQ4Registry::ReadStringDefault(const QString& section, const QString& name, const QString& def) const
{
    const QVariant value = m_settings->value(key(section, name));
    if (!value.isValid())
        return def;
    // The INI reader turns unquoted commas into lists; a string was meant.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    if (!value.canConvert<QString>())
        return def;
    return value.toString();
}

int TQ4Registry::ReadIntegerDefault(const QString& section, const QString& name, int def) const
{
    const QVariant value = m_settings->value(key(section, name));
    if (!value.isValid() || value.typeId() == QMetaType::QStringList)
        return def;
    bool ok = false;
    const QString text = value.toString().trimmed();
    int result = text.toInt(&ok);
    if (!ok) {
        // Colour values are written as unsigned 32-bit numbers by some tools.
        const uint unsignedValue = text.toUInt(&ok);
        result = static_cast<int>(unsignedValue);
    }
    return ok ? result : def;
}

bool TQ4Registry::ReadBoolDefault(const QString& section, const QString& name, bool def) const
{
    const QVariant value = m_settings->value(key(section, name));
    if (!value.isValid() || value.typeId() == QMetaType::QStringList)
        return def;
    const QString text = value.toString().trimmed().toLower();
    bool ok = false;
    const int number = text.toInt(&ok);
    if (ok)
        return number != 0;
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return def;
}

void TQ4Registry::WriteString(const QString& section, const QString& name, const QString& value)
{
    m_settings->setValue(key(section, name), value);
    afterWrite();
}

void TQ4Registry::WriteInteger(const QString& section, const QString& name, int value)
{
    m_settings->setValue(key(section, name), value);
    afterWrite();
}

void TQ4Registry::WriteBool(const QString& section, const QString& name, bool value)
{
    WriteInteger(section, name, value ? 1 : 0);
}

void TQ4Registry::DeleteValue(const QString& section, const QString& name)
{
    m_settings->remove(key(section, name));
    afterWrite();
}

void TQ4Registry::WriteStringIfChanged(const QString& section, const QString& name, const QString& value,
    const QString& writeDefault)
{
    if (ReadStringDefault(section, name, writeDefault) != value)
        WriteString(section, name, value);
}

void TQ4Registry::WriteIntegerIfChanged(const QString& section, const QString& name, int value,
    int writeDefault)
{
    if (ReadIntegerDefault(section, name, writeDefault) != value)
        WriteInteger(section, name, value);
}

void TQ4Registry::WriteBoolIfChanged(const QString& section, const QString& name, bool value,
    bool writeDefault)
{
    if (ReadBoolDefault(section, name, writeDefault) != value)
        WriteBool(section, name, value);
}

void TQ4Registry::DeleteSection(const QString& section)
{
    m_settings->remove(section);
    afterWrite();
}

QStringList TQ4Registry::ValueNames(const QString& section) const
{
    m_settings->beginGroup(section);
    const QStringList names = m_settings->childKeys();
    m_settings->endGroup();
    return names;
}

QStringList TQ4Registry::SubSections(const QString& section) const
{
    m_settings->beginGroup(section);
    const QStringList names = m_settings->childGroups();
    m_settings->endGroup();
    return names;
}

bool TQ4Registry::Flush()
{
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

void TQ4Registry::afterWrite()
{
    // Settings are written rarely (only on change), so each write goes to disk
    // at once: a crash later in the session loses nothing.
    m_settings->sync();
}

}
