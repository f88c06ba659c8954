/*
 * Packs a volume's HTML pages into a data file, with the pages laid end to end, and a text index
 * that names each page with its offset and length. BuildHtmlStore checks each name and appends its
 * index line before appending the page, so the offset is the data size at that moment.
 * WriteHtmlStore then saves both files.
 */
#include "authoring/HtmlStoreWriter.h"

#include "app/Cp1252.h"
#include "authoring/TextDkiWriter.h"

#include <QDir>
#include <QSet>

namespace folianto::authoring {

namespace {

// The reader skips exactly one character between name and offset, whatever
// it is; a non-digit keeps names that end in digits apart from the offset.
constexpr char Separator = '|';

bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

}

std::optional<HtmlStoreFiles> BuildHtmlStore(std::span<const HtmlPage> pages, QString* error)
{
    HtmlStoreFiles files;
    QSet<QByteArray> names;
    for (const HtmlPage& page : pages) {
        if (page.name.isEmpty() || page.name.contains('\r') || page.name.contains('\n') || page.name.contains('\t')) {
            fail(error, QStringLiteral("Ungültiger Seitenname \"%1\".").arg(FromCp1252(page.name)));
            return std::nullopt;
        }
        // Names are compared byte for byte, so two names that differ only in case both pass.
        if (names.contains(page.name)) {
            fail(error, QStringLiteral("Seitenname \"%1\" kommt mehrfach vor.").arg(FromCp1252(page.name)));
            return std::nullopt;
        }
        names.insert(page.name);
        // For example, a 10-byte page "a" followed by a 5-byte page "b" gives the lines "a|0",
        // TAB, "10" and "b|10", TAB, "5".
        files.index += page.name + Separator + QByteArray::number(files.data.size()) + '\t'
            + QByteArray::number(page.bytes.size()) + "\r\n";
        files.data += page.bytes;
    }
    return files;
}

bool WriteHtmlStore(const QString& htmlFolder, std::span<const HtmlPage> pages, QString* error)
{
    const std::optional<HtmlStoreFiles> files = BuildHtmlStore(pages, error);
    if (!files)
        return false;
    const QDir folder(htmlFolder);
    // The data file is saved before the index, and the loop stops at the first failure, so a
    // failed index write still leaves the new data file written.
    for (const auto& [name, bytes] : { std::pair{ QStringLiteral("HTMLs.dat"), &files->data },
             std::pair{ QStringLiteral("HTMLs.idx"), &files->index } }) {
        const QString path = folder.filePath(name);
        if (!SaveFile(path, *bytes))
            return fail(error, QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.").arg(path));
    }
    return true;
}

}
