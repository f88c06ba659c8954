/*
 * Checks a copied volume folder by opening it the way the reader does: first the information file
 * and its volume number, then every page of the page text, then each index set the folder carries.
 * The first failure returns a German message built from Lookup texts; success returns an empty
 * string. DiscFileProblem separately judges one disc file with lstat, following a link only when
 * its target resolves inside the disc root.
 */
#include "volume/CopiedVolumeCheck.h"

#include "app/Lookup.h"
#include "search/IndexFiles.h"
#include "volume/Band.h"
#include "volume/SeitenStream.h"
#include "volume/VolumeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace folianto {

namespace {

// Every word the hash table counts has its sound record in the word list: a
// cut or overwritten word list loses some.
bool wordListComplete(const IndexFiles& index)
{
    std::int32_t words = 0;
    // The loop stops one record past WordCount, so an overlong record chain ends early; the count
    // must then equal WordCount exactly.
    for (std::optional<WordRecord> record = index.FirstRecord(); record && words <= index.WordCount();
         record = index.NextRecord(*record))
        ++words;
    return words == index.WordCount();
}

}

QString DiscFileProblem(const QString& path, const QString& discRoot)
{
    const QString name = QDir::toNativeSeparators(path);
    struct stat status {};
    // lstat rather than stat, so that a link is seen as a link and its target is judged on its
    // own.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return LookupFormat("cd_datei_fehlt", QStringLiteral("Die Datei %1 fehlt auf der CD-ROM."), name);
    if (S_ISLNK(status.st_mode)) {
        const QString target = QFileInfo(path).canonicalFilePath();
        const QString root = QFileInfo(discRoot).canonicalFilePath();
        // canonicalFilePath is empty when the target does not exist; the added slash keeps a root
        // /mnt/cd from accepting a target under /mnt/cd2.
        if (target.isEmpty() || root.isEmpty() || !target.startsWith(root + QLatin1Char('/')))
            return LookupFormat("cd_verknuepfung",
                QStringLiteral("Die Verknüpfung %1 auf der CD-ROM führt ins Leere oder aus der CD-ROM hinaus."), name);
        // The target must exist as well, and from here on status describes the target, which the
        // regular-file test below then checks.
        if (::stat(QFile::encodeName(target).constData(), &status) != 0)
            return LookupFormat("cd_datei_fehlt", QStringLiteral("Die Datei %1 fehlt auf der CD-ROM."), name);
    }
    if (!S_ISREG(status.st_mode))
        return LookupFormat(
            "cd_keine_datei", QStringLiteral("%1 auf der CD-ROM ist keine gewöhnliche Datei."), name);
    return {};
}

QString CheckCopiedVolume(const QString& folder, int expectedVolumeNumber)
{
    const QString damaged = Lookup("band_beschaedigt",
        QStringLiteral("Die Daten des Bandes auf der CD-ROM sind beschädigt oder unvollständig."));
    const VolumeFolder files(folder);
    Band volume(folder);
    volume.LoadInfo();
    // The volume number that LoadInfo reads must match the one the caller expects.
    if (!files.exists(u"Data/Tessaro.txt") || volume.GetVolumeNumber() != expectedVolumeNumber)
        return damaged + QLatin1Char(' ')
            + Lookup("info_beschaedigt", QStringLiteral("Die Informationsdatei des Bandes fehlt oder ist beschädigt."));

    const QString pageTextName = QStringLiteral("Data/Text.dki");
    const std::optional<QString> pageText = files.find(pageTextName);
    SeitenStream pages(pageText.value_or(QString()));
    bool pagesReadable = pages.IsOpen() && pages.PageCount() > 0;
    PageRecord record;
    // Every page is read; the first unreadable page ends the loop and fails the check.
    for (int page = 1; pagesReadable && page <= pages.PageCount(); ++page)
        pagesReadable = pages.ReadPage(page, record);
    if (!pagesReadable)
        return damaged + QLatin1Char(' ')
            + LookupFormat("datei_beschaedigt", QStringLiteral("Die Datei %1 ist beschädigt."),
                QDir::toNativeSeparators(pageTextName));

    // A set of index files the disc carries must open as a whole.
    for (const char* const baseName : { "Data/Index", "Data/Links" }) {
        const QString base = QString::fromLatin1(baseName);
        bool present = false;
        // A base counts as present when any one of its four files exists; Open must then succeed
        // for the whole set and its word list must be complete.
        for (const char* extension : { ".htx", ".wlx", ".ttx", ".plx" })
            present = present || files.exists(base + QLatin1String(extension));
        IndexFiles index;
        if (present && (!index.Open(files, base) || !wordListComplete(index)))
            return damaged + QLatin1Char(' ')
                + LookupFormat("index_beschaedigt", QStringLiteral("Der Suchindex %1 ist beschädigt."),
                    QDir::toNativeSeparators(base));
    }
    return {};
}

}
