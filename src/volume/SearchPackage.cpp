/*
 * Opens a zip archive read-only with libzip, vets every entry (name through SafeEntryPath, Unix
 * file kind, password) before accepting any, then extracts single entries block by block into a
 * QIODevice while counting bytes against the recorded size. Open builds its entry list in locals
 * and moves it into the members only at the end, so a failed Open leaves no archive and no
 * entries. Extract needs a successful Open; the password given to Open is kept with the handle and
 * reused for every extraction. libzip error codes are folded into PackageError kinds, which
 * PackageErrorText turns into looked-up messages.
 */
#include "volume/SearchPackage.h"

#include "app/Lookup.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <zip.h>

#include <array>

namespace folianto {

namespace {

// The block buffer is a std::array on the stack in Extract.
constexpr qint64 BlockSize = 64 * 1024;

// File kinds of the Unix mode kept in an entry's external attributes.
constexpr std::uint32_t ModeTypeMask = 0170000;
constexpr std::uint32_t ModeRegular = 0100000;
constexpr std::uint32_t ModeFolder = 0040000;

// Failures of reaching or reading the file map to CannotOpen; everything else, such as a file that
// is not a zip or fails the consistency check, maps to Damaged.
PackageError openError(int code)
{
    switch (code) {
    case ZIP_ER_NOENT:
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_MEMORY:
        return PackageError::CannotOpen;
    default:
        return PackageError::Damaged;
    }
}

// Password codes are kept apart; read and open failures count as CannotOpen, and any other code,
// including libzip's own data checks, as Damaged.
PackageError readError(int code)
{
    switch (code) {
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_NOPASSWD:
        return PackageError::WrongPassword;
    case ZIP_ER_READ:
    case ZIP_ER_OPEN:
        return PackageError::CannotOpen;
    default:
        return PackageError::Damaged;
    }
}

// True for a component such as "C:" or "C:x": a letter followed by a colon.
bool isDriveLetter(const QString& component)
{
    return component.size() >= 2 && component[1] == QLatin1Char(':') && component[0].isLetter();
}

}

QString PackageErrorText(PackageError error, const QString& packageFile)
{
    // Only the file name, not its folder, goes into the message; None gives an empty string.
    const QString name = QFileInfo(packageFile).fileName();
    switch (error) {
    case PackageError::None:
        return {};
    case PackageError::CannotOpen:
        return LookupFormat("paket_nicht_lesbar", QStringLiteral("Das Datenpaket %1 kann nicht gelesen werden."), name);
    case PackageError::Damaged:
        return LookupFormat("paket_beschaedigt", QStringLiteral("Das Datenpaket %1 ist beschädigt."), name);
    case PackageError::WrongPassword:
        return LookupFormat("paket_kennwort",
            QStringLiteral("Das Datenpaket %1 lässt sich mit dem Kennwort nicht entschlüsseln."), name);
    case PackageError::UnsafeEntry:
        return LookupFormat("paket_unsicher",
            QStringLiteral("Das Datenpaket %1 enthält Dateien, die außerhalb der Bibliothek abgelegt würden. "
                           "Es wurde nicht installiert."),
            name);
    case PackageError::WriteFailed:
        return LookupFormat("paket_schreibfehler",
            QStringLiteral("Die Dateien des Datenpakets %1 konnten nicht in die Bibliothek geschrieben werden."), name);
    case PackageError::Unusable:
        return LookupFormat("paket_passt_nicht_in_bibliothek",
            QStringLiteral("Das Datenpaket %1 lässt sich nicht in die Bibliothek einfügen; es wurde nichts verändert."),
            name);
    case PackageError::NoSpace:
        return LookupFormat("paket_kein_platz",
            QStringLiteral("Für das Datenpaket %1 ist nicht genügend Speicherplatz auf der Festplatte vorhanden."),
            name);
    case PackageError::Cancelled:
        return LookupFormat("paket_abgebrochen",
            QStringLiteral("Die Installation des Datenpakets %1 wurde abgebrochen."), name);
    }
    return {};
}

std::optional<QString> SafeEntryPath(const QString& name)
{
    QString path = name;
    // Backslashes are turned into slashes first, so "a\\..\\b" is checked exactly like "a/../b".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only one trailing separator is dropped: "a//" becomes "a/", whose empty last component is
    // then refused.
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    for (const QChar c : path) {
        // Control characters below 0x20 and any colon anywhere in the name are refused.
        if (c.unicode() < 0x20 || c == QLatin1Char(':'))
            return std::nullopt;
    }
    const QStringList components = path.split(QLatin1Char('/'));
    for (const QString& component : components) {
        // Example for the dot check: "..." loses its dots and becomes empty, ". ." becomes a lone
        // blank that trims to empty; both are refused, while "a." passes.
        if (component.isEmpty() || component == QLatin1String(".") || component == QLatin1String("..")
            || isDriveLetter(component))
            return std::nullopt;
        // Trailing dots and blanks vanish on some file systems: "..." or ". ." could become "..".
        if (component.trimmed().isEmpty() || QString(component).remove(QLatin1Char('.')).trimmed().isEmpty())
            return std::nullopt;
    }
    return path;
}

// Owns the libzip handle; zip_discard closes it without writing anything back to the file.
struct SearchPackage::Archive
{
    zip_t* handle = nullptr;
    QByteArray password;
    ~Archive()
    {
        if (handle)
            zip_discard(handle);
    }
};

SearchPackage::SearchPackage() = default;
SearchPackage::~SearchPackage() = default;

PackageError SearchPackage::Open(const QString& fileName, const QByteArray& password)
{
    // Reset first, so a failed Open leaves the object closed even if it was open before; the file
    // name is recorded in any case.
    m_archive.reset();
    m_entries.clear();
    m_fileName = fileName;
    // Folders and missing paths are refused before libzip is asked.
    if (!QFileInfo(fileName).isFile())
        return PackageError::CannotOpen;
    int code = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency on open; its failures fall to
    // Damaged through openError.
    zip_t* handle = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!handle)
        return openError(code);
    // From here every early return destroys `archive`, which discards the handle.
    auto archive = std::make_unique<Archive>();
    archive->handle = handle;
    archive->password = password;

    const zip_int64_t count = zip_get_num_entries(handle, 0);
    if (count < 0)
        return PackageError::Damaged;
    std::vector<PackageEntry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(handle, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            return PackageError::Damaged;
        const QString rawName = QString::fromUtf8(stat.name);
        std::optional<QString> path = SafeEntryPath(rawName);
        if (!path)
            return PackageError::UnsafeEntry;
        PackageEntry entry;
        entry.index = index;
        entry.path = *path;
        // The folder flag comes from the raw name, since SafeEntryPath drops the trailing
        // separator.
        entry.isFolder = rawName.endsWith(QLatin1Char('/')) || rawName.endsWith(QLatin1Char('\\'));
        // A missing size counts as 0; a stored size too large for qint64 turns negative on the
        // cast and is refused.
        entry.size = (stat.valid & ZIP_STAT_SIZE) ? static_cast<qint64>(stat.size) : 0;
        if (entry.size < 0)
            return PackageError::Damaged;
        if (stat.valid & ZIP_STAT_MTIME)
            entry.modified = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(stat.mtime));

        // Links and devices are never unpacked: a link could carry later
        // entries out of the library.
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(handle, index, 0, &system, &attributes) == 0
            && system == ZIP_OPSYS_UNIX) {
            // The Unix mode sits in the upper 16 bits: a regular file 0100644 passes, a link
            // 0120000 is refused, and type 0 (no mode recorded) is accepted.
            const std::uint32_t type = (attributes >> 16) & ModeTypeMask;
            if (type == ModeFolder)
                entry.isFolder = true;
            else if (type != 0 && type != ModeRegular)
                return PackageError::UnsafeEntry;
        }
        if (!entry.isFolder) {
            // The password is checked against every file before anything is written.
            if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE
                && !zip_encryption_method_supported(stat.encryption_method, 0))
                return PackageError::Damaged;
            // Opening the file with the password is what lets libzip refuse a wrong one; the
            // stream is closed again without reading data.
            zip_file_t* file = zip_fopen_index_encrypted(handle, index, 0, password.constData());
            if (!file)
                return readError(zip_error_code_zip(zip_get_error(handle)));
            zip_fclose(file);
        }
        entries.push_back(std::move(entry));
    }
    // Only a fully vetted archive reaches the members.
    m_archive = std::move(archive);
    m_entries = std::move(entries);
    return PackageError::None;
}

PackageError SearchPackage::Extract(
    const PackageEntry& entry, QIODevice& out, const std::function<bool(qint64 bytes)>& block)
{
    // Without a successful Open there is nothing to read.
    if (!m_archive)
        return PackageError::CannotOpen;
    zip_file_t* file = zip_fopen_index_encrypted(m_archive->handle, entry.index, 0, m_archive->password.constData());
    if (!file)
        return readError(zip_error_code_zip(zip_get_error(m_archive->handle)));
    std::array<char, BlockSize> buffer;
    qint64 total = 0;
    PackageError result = PackageError::None;
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer.data(), buffer.size());
        if (got < 0) {
            result = readError(zip_error_code_zip(zip_file_get_error(file)));
            break;
        }
        if (got == 0)
            break;
        total += got;
        // The count is checked after each block, so an overlong entry stops early: with size
        // 100000 the first 65536-byte block is written, the second brings the total to 131072 and
        // ends as Damaged unwritten.
        if (total > entry.size) {
            result = PackageError::Damaged;
            break;
        }
        if (out.write(buffer.data(), got) != got) {
            result = PackageError::WriteFailed;
            break;
        }
        // The callback runs after the write, so a cancelled block is already in `out`.
        if (block && !block(got)) {
            result = PackageError::Cancelled;
            break;
        }
    }
    // The libzip file is closed on every path; `out` keeps whatever was written before a failure.
    zip_fclose(file);
    // Data shorter than the recorded size is Damaged as well.
    if (result == PackageError::None && total != entry.size)
        result = PackageError::Damaged;
    return result;
}

}
