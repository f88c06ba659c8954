/*
 * Finds a picture file in an external resolution folder by a relative path built from the
 * picture's resolution and disc number. It searches the volume folder first, then the drive that
 * last held a match, then every configured drive. Locate repeats the search after each disc prompt
 * the user confirms, and m_lastRoot carries the last successful drive from one call to the next.
 */
#include "volume/ImageLocator.h"

#include "app/Cp1252.h"
#include "app/Lookup.h"
#include "app/Prompts.h"

#include <QFileInfo>

namespace folianto {

namespace {

const QString StartCD = QStringLiteral("Start");

}

ImageLocator::ImageLocator(VolumeFolder volume, Setup setup)
    : m_volume(std::move(volume))
    , m_setup(std::move(setup))
{
}

// Resolution 1 maps to Thumbs, 2 to Small and any other value to Huge: "abc" at resolution 4 on
// disc "02" gives Images/Huge/02/abc.jpg.
QString ImageLocator::RelativePath(const QByteArray& name, int resolution, const QString& cdNumber)
{
    const QString folder = resolution == 1 ? QStringLiteral("Thumbs") : resolution == 2 ? QStringLiteral("Small")
                                                                                         : QStringLiteral("Huge");
    return QStringLiteral("Images/") + folder + QLatin1Char('/') + cdNumber + QLatin1Char('/')
        + FromCp1252(name) + QStringLiteral(".jpg");
}

std::optional<QString> ImageLocator::search(const QString& relative)
{
    if (std::optional<QString> found = m_volume.find(relative); found && QFileInfo(*found).isFile())
        return found;
    QStringList roots;
    // The last drive that held a picture is tried first, and again in its own place within
    // cdRoots.
    if (!m_lastRoot.isEmpty())
        roots << m_lastRoot;
    roots << m_setup.cdRoots;
    for (const QString& root : roots) {
        if (std::optional<QString> found = VolumeFolder(root).find(relative); found && QFileInfo(*found).isFile()) {
            m_lastRoot = root;
            return found;
        }
    }
    return std::nullopt;
}

QString ImageLocator::PromptText(const QString& cdNumber) const
{
    // The start disc is asked for by its drive in upper case; picture discs are asked for by
    // number, with wording for one drive or for several.
    if (cdNumber == StartCD && !m_setup.volumeCDRoot.isEmpty()) {
        return LookupFormat("start_cd_einlegen", QStringLiteral("Bitte legen Sie die Start-CD-ROM in das Laufwerk %1"),
            m_setup.volumeCDRoot.toUpper());
    }
    if (m_setup.cdRoots.size() == 1) {
        return LookupFormat("bild_cd_einlegen",
            QStringLiteral("Das Bild befindet sich in der gewünschten Auflösung nicht auf der Festplatte.\r\n"
                           "Bitte legen Sie die CD-ROM %1 in das Laufwerk."),
            cdNumber);
    }
    return LookupFormat("bild_cd_einlegen_mehrere",
        QStringLiteral("Das Bild befindet sich in der gewünschten Auflösung nicht auf der Festplatte.\r\n"
                       "Bitte legen Sie die CD-ROM %1 in ein Laufwerk."),
        cdNumber);
}

std::optional<QString> ImageLocator::Locate(const QByteArray& name, int resolution, bool silent)
{
    // Picture names come from the volume's data: they must stay a single file name.
    if (!VolumeFolder::IsSafeDataName(FromCp1252(name)))
        return std::nullopt;
    QString cdNumber = StartCD;
    // Resolutions 1 and 2 lie in the Start folder; larger ones lie on the disc cdNumberOf names,
    // or "01" when no callback is set.
    if (resolution >= 3)
        cdNumber = m_setup.cdNumberOf ? m_setup.cdNumberOf(name) : QStringLiteral("01");
    // The disc number comes from the callback and becomes a path component, so it must pass the
    // same check as the name.
    if (!VolumeFolder::IsSafeDataName(cdNumber))
        return std::nullopt;
    const QString relative = RelativePath(name, resolution, cdNumber);
    for (;;) {
        if (std::optional<QString> found = search(relative))
            return found;
        // Any answer other than Ok ends the loop; after Ok the search runs again, as often as the
        // user confirms.
        if (silent || !m_setup.prompts || m_setup.prompts->AskWait(PromptText(cdNumber)) != Answer::Ok)
            return std::nullopt;
    }
}

}
