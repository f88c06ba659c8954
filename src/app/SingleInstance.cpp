/*
 * Gives each settings file its own lock file in the runtime folder and holds it with QLockFile.
 * The socket for a second start sits beside the lock and has the same name, with ".socket" in
 * place of ".lock".
 */
#include "app/SingleInstance.h"

#include "app/TQ4Registry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace folianto {

namespace {

// The default settings file, with FOLIANTO_CONFIG unset, keeps the fixed lock name. Any other file
// is named by the first 12 hex digits of the SHA-1 of its absolute path, so different relative
// paths to one file share one lock.
QString lockName(const QString& settingsFile)
{
    const QString absolute = QFileInfo(settingsFile).absoluteFilePath();
    if (absolute == QFileInfo(TQ4Registry::DefaultFilePath()).absoluteFilePath()
        && qEnvironmentVariableIsEmpty("FOLIANTO_CONFIG"))
        return QStringLiteral("Tessaro4.lock");
    const QByteArray hash = QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("Tessaro4-%1.lock").arg(QString::fromLatin1(hash));
}

QString runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Without a runtime location the temporary folder is used, and the folder is created if it is
    // missing.
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    return folder;
}

}

SingleInstance::SingleInstance(const QString& settingsFile)
    : m_path(runtimeFolder() + QLatin1Char('/') + lockName(settingsFile))
    , m_lock(std::make_unique<QLockFile>(m_path))
{
    // A lock left by a crashed process is taken over (QLockFile checks whether
    // its owner still lives).
    m_lock->setStaleLockTime(0);
}

bool SingleInstance::TryLock()
{
    // A timeout of 0 returns at once instead of waiting for the other process.
    return m_lock->tryLock(0);
}

QString SingleInstance::lockFilePath() const
{
    return m_path;
}

QString SingleInstance::channelPath() const
{
    QString path = m_path;
    // This removes the five characters of ".lock" that the lock name always ends with.
    path.chop(QStringLiteral(".lock").size());
    return path + QStringLiteral(".socket");
}

}
