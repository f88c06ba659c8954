#pragma once

#include "volume/VolumeFolder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace folianto {

class Prompts;

// Finds the pictures of image collections whose larger resolutions lie in
// resolution folders outside the container, spread over several discs, and
// asks for the disc when a picture is on none of them.
class ImageLocator
{
public:
    struct Setup
    {
        QStringList cdRoots;          // mount points of the optical drives
        Prompts* prompts = nullptr;   // none: never asks
        QString volumeCDRoot;         // the drive the volume itself lies on, if any
        // The number ("01", "02", ...) of the disc that holds a picture's large resolutions.
        std::function<QString(const QByteArray& name)> cdNumberOf;
    };

    ImageLocator(VolumeFolder volume, Setup setup);

    // The relative path of a picture's file on disc and in the volume folder.
    static QString RelativePath(const QByteArray& name, int resolution, const QString& cdNumber);

    // The picture's file, asking for the disc unless `silent`; nothing when
    // not found or the user cancelled.
    std::optional<QString> Locate(const QByteArray& name, int resolution, bool silent);

    QString PromptText(const QString& cdNumber) const;
    void SetPrompts(Prompts* prompts) { m_setup.prompts = prompts; }

private:
    std::optional<QString> search(const QString& relative);

    VolumeFolder m_volume;
    Setup m_setup;
    QString m_lastRoot;
};

}
