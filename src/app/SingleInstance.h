#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace folianto {

inline const QString AlreadyRunningMessage
    = QStringLiteral("Die Anwendung läuft bereits und kann nicht noch einmal gestartet werden.");

// Only one program may run per settings file: two programs writing the same
// settings and passage files would overwrite each other's work. The lock lives
// in the runtime folder; a settings file of its own (FOLIANTO_CONFIG) gets a
// lock of its own.
class SingleInstance
{
public:
    explicit SingleInstance(const QString& settingsFile);
    // False when another process holds the lock.
    bool TryLock();
    QString lockFilePath() const;
    // Where the program holding the lock listens for the files of a second
    // start (InstanceChannel): beside the lock, named like it.
    QString channelPath() const;

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

}
