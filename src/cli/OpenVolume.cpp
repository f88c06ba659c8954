/*
 * Shared helpers for the commands: opening a volume folder, with its info loaded before its
 * readers are opened, and printing a JSON object as one compact line.
 */
#include "cli/OpenVolume.h"

#include "cli/Command.h"

#include <QFileInfo>
#include <QJsonDocument>

namespace folianto::cli {

std::unique_ptr<Band> OpenVolumeFolder(const QString& folder)
{
    if (!QFileInfo(folder).isDir()) {
        PrintError(QStringLiteral("Kein Bandordner: %1\n").arg(folder));
        return nullptr;
    }
    auto band = std::make_unique<Band>(QFileInfo(folder).absoluteFilePath());
    // The info is loaded before Open, so the readers opened next already have it.
    band->LoadInfo();
    band->Open();
    return band;
}

void PrintJsonLine(const QJsonObject& object)
{
    Print(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
}

}
