#include "app/TQ4Registry.h"

#include "app/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

namespace folianto {

namespace {

// A kept copy left by an interrupted save stands in for a file that is gone;
// beside a file it is only a leftover.
const QString& restoreKeptCopy(const QString& filePath)
{
    const QString kept = TQ4Registry::KeptCopyName(filePath);
    if (QFileInfo::exists(kept)) {
        if (QFileInfo::exists(filePath))
            QFile::remove(kept);
        else
            QFile::rename(kept, filePath);
    }
    return filePath;
}

}

TQ4Registry::TQ4Registry(const QString& filePath)
    : m_settings(std::make_unique<QSettings>(restoreKeptCopy(filePath), QSettings::IniFormat))
{
}

TQ4Registry::~TQ4Registry()
{
    syncSafely();
}

QString TQ4Registry::KeptCopyName(const QString& filePath)
{
    return filePath + QStringLiteral(".vorher");
}

namespace {

// Whether the file on disk holds exactly the values of `settings`. Read
// through a copy under another name: settings objects of one file share
// what was parsed, so a second object on the same file would only echo the
// first one's memory.
bool fileHolds(const QString& path, const QSettings& settings)
{
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("check.conf"));
    if (!folder.isValid() || !QFile::copy(path, copy))
        return false;
    const QSettings written(copy, QSettings::IniFormat);
    if (written.status() != QSettings::NoError)
        return false;
    const QStringList keys = settings.allKeys();
    if (written.allKeys().size() != keys.size())
        return false;
    for (const QString& key : keys)
        if (written.value(key) != settings.value(key))
            return false;
    return true;
}

}

bool TQ4Registry::syncSafely()
{
    const QString path = m_settings->fileName();
    // The settings object writes its file in one piece, but a write that
    // fails at its very end (a full disk) goes unnoticed by it, and the cut
    // file takes the old one's place. So the old file is kept under a second
    // name first (a hard link costs no space), the new one is read back, and
    // the old one returns when the two disagree.
    const QString kept = KeptCopyName(path);
    QFile::remove(kept);
    const bool haveOld = ::link(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) == 0;
    m_settings->sync();
    const bool ok = m_settings->status() == QSettings::NoError && (!QFileInfo::exists(path) || fileHolds(path, *m_settings));
    // When the old file was never replaced, both names are links to it and
    // the rename does nothing: the second name goes either way.
    if (haveOld && (ok || std::rename(QFile::encodeName(kept).constData(), QFile::encodeName(path).constData()) == 0))
        QFile::remove(kept);
    SyncFolder(QFileInfo(path).absolutePath());
    return ok;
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
    return syncSafely();
}

void TQ4Registry::afterWrite()
{
    // Settings are written rarely (only on change), so each write goes to disk
    // at once: a crash later in the session loses nothing.
    syncSafely();
}

}
