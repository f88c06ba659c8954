#pragma once

// Small volume folders for the window tests: an empty page text (so that the
// volume counts as installed), an information file and a contents tree.

#include "authoring/VolumeInfoWriter.h"
#include "volume/ContentsBytes.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <optional>

namespace folianto::testing {

struct VolumeFiles
{
    int major = 1;
    QString title = QStringLiteral("Titel");
    QByteArray dki;
    QByteArray dka;
    std::optional<int> softwareBuild;
};

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

inline void writeVolume(const QString& root, const VolumeFiles& files)
{
    authoring::VolumeInfoSource info;
    info.cdMajor = files.major;
    info.title = files.title;
    info.softwareBuild = files.softwareBuild;
    writeFile(root + QStringLiteral("/Data/Tessaro.txt"), authoring::WriteVolumeInfo(info));
    writeFile(root + QStringLiteral("/Data/Text.dki"), {});
    if (!files.dki.isEmpty()) {
        writeFile(root + QStringLiteral("/Data/Tree.dki"), files.dki);
        writeFile(root + QStringLiteral("/Data/Tree.dka"), files.dka);
    }
}

// 0 Titel (1) / 1 Romane (2) / 2 Kurze Romane (3) / 3 Weltgeschichten und Romane (5)
// / 4 Anhang (7) / 5 Briefe (9) / 6 Geschichte der Briefe (10); last page 12.
inline VolumeFiles novels(int major = 1)
{
    VolumeFiles files;
    files.major = major;
    files.dki = "Titel\r\n Romane\r\n  Kurze Romane\r\n  Weltgeschichten und Romane\r\n   Anhang\r\n"
                " Briefe\r\n  Geschichte der Briefe\r\n";
    files.dka = TreeDka({ 1, 3, 5, 7, 9, 10, 13 });
    return files;
}

}
