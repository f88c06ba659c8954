// folianto-cli words, postings, link and bookpage: a look into the full-text
// index, the link index and the sigla of a volume.
#include "app/Cp1252.h"
#include "cli/Command.h"
#include "search/GlobMatch.h"
#include "search/IndexFiles.h"
#include "volume/Band.h"
#include "volume/Links.h"
#include "volume/Sigels.h"
#include "volume/VolumeFolder.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace folianto::cli {

namespace {

// The folder must be an existing directory, and the index is opened from its Data/Index subfolder
// by absolute path. Each failure prints its own message and returns false.
bool openIndex(const QString& folder, IndexFiles& index)
{
    if (!QFileInfo(folder).isDir()) {
        PrintError(QStringLiteral("Kein Bandordner: %1\n").arg(folder));
        return false;
    }
    if (!index.Open(VolumeFolder(QFileInfo(folder).absoluteFilePath()), QStringLiteral("Data/Index"))) {
        PrintError(QStringLiteral("Index liegt nicht vor.\n"));
        return false;
    }
    return true;
}

int runWords(QStringList args)
{
    const bool json = TakeFlag(args, QStringLiteral("--json"));
    // After --json is taken out, one or two positional arguments may remain: the folder and an
    // optional pattern.
    if (args.size() < 1 || args.size() > 2) {
        PrintError(QStringLiteral("Aufruf: folianto-cli words BANDORDNER [MUSTER] [--json]\n"));
        return 2;
    }
    IndexFiles index;
    if (!openIndex(args[0], index))
        return 1;
    // The pattern is converted to CP1252 and lower-cased before it is matched against the stored
    // words.
    const QByteArray pattern = args.size() == 2 ? Cp1252Lower(ToCp1252(args[1])) : QByteArray();
    QJsonArray rows;
    QString text;
    // Records are walked in index order from FirstRecord, each NextRecord following from the
    // previous one until an empty optional ends the loop. Each record passes through the glob
    // filter.
    for (std::optional<WordRecord> r = index.FirstRecord(); r; r = index.NextRecord(*r)) {
        if (!GlobMatch(r->word, pattern))
            continue;
        const QString word = FromCp1252(r->word);
        // Word ids and page counts are widened to qint64 for QJsonValue.
        if (json)
            rows.append(QJsonObject { { QStringLiteral("id"), static_cast<qint64>(r->wordId) },
                { QStringLiteral("word"), word }, { QStringLiteral("pages"), static_cast<qint64>(r->pageCount) } });
        else
            text += QStringLiteral("%1\t%2\t%3\n").arg(r->wordId).arg(word).arg(r->pageCount);
    }
    // The JSON output here is a bare array on one line, not the object form that PrintJsonLine
    // prints.
    Print(json ? QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)) + QLatin1Char('\n') : text);
    return 0;
}

int runPostings(QStringList args)
{
    if (args.size() != 2) {
        PrintError(QStringLiteral("Aufruf: folianto-cli postings BANDORDNER WORT\n"));
        return 2;
    }
    IndexFiles index;
    if (!openIndex(args[0], index))
        return 1;
    // The word is lower-cased the same way as the words pattern, and a word not in the index ends
    // the command with exit code 1.
    const std::optional<WordRecord> record = index.FindWord(Cp1252Lower(ToCp1252(args[1])));
    if (!record) {
        PrintError(QStringLiteral("Nicht gefunden.\n"));
        return 1;
    }
    QString text;
    for (std::int32_t page : index.Pages(*record))
        text += QString::number(page) + QLatin1Char('\n');
    Print(text);
    return 0;
}

// Unlike OpenVolumeFolder, this opens the volume without calling LoadInfo first.
std::unique_ptr<Band> openBand(const QString& folder)
{
    if (!QFileInfo(folder).isDir()) {
        PrintError(QStringLiteral("Kein Bandordner: %1\n").arg(folder));
        return nullptr;
    }
    auto band = std::make_unique<Band>(QFileInfo(folder).absoluteFilePath());
    band->Open();
    return band;
}

int runLink(QStringList args)
{
    if (args.size() != 2) {
        PrintError(QStringLiteral("Aufruf: folianto-cli link BANDORDNER NAME\n"));
        return 2;
    }
    const std::unique_ptr<Band> band = openBand(args[0]);
    if (!band)
        return 1;
    // The target name is looked up in CP1252 form, and the result is a single screen page.
    const std::optional<std::int32_t> page = band->LinkIndex()->Lookup(ToCp1252(args[1]));
    if (!page) {
        PrintError(QStringLiteral("Nicht gefunden.\n"));
        return 1;
    }
    Print(QString::number(*page) + QLatin1Char('\n'));
    return 0;
}

int runBookPage(QStringList args)
{
    bool ok = false;
    // The book page is parsed only when exactly three arguments are given; otherwise ok stays
    // false and a usage error follows. The upper bound keeps the later cast to uint16_t exact, so
    // 70000 is rejected rather than wrapped.
    const uint bookPage = args.size() == 3 ? args[2].toUInt(&ok) : 0;
    if (!ok || bookPage > 0xFFFF) {
        PrintError(QStringLiteral("Aufruf: folianto-cli bookpage BANDORDNER SIGEL BUCHSEITE\n"));
        return 2;
    }
    const std::unique_ptr<Band> band = openBand(args[0]);
    // A volume without sigla ends with exit code 1 and no message of its own.
    if (!band || !band->Sigla())
        return 1;
    const Sigels::Result result
        = band->Sigla()->BookPageToScreenPage(ToCp1252(args[1]), static_cast<std::uint16_t>(bookPage));
    // A screen page of 0 is treated as no match.
    if (result.screenPage == 0) {
        PrintError(QStringLiteral("Nicht gefunden.\n"));
        return 1;
    }
    Print(QString::number(result.screenPage) + QLatin1Char('\n'));
    return 0;
}

const CommandRegistration wordsCommand({ "words", "BANDORDNER [MUSTER] [--json]",
    "Wörter des Volltextindex mit Wortnummer und Seitenzahl", runWords });
const CommandRegistration postingsCommand({ "postings", "BANDORDNER WORT",
    "Bildschirmseiten, auf denen ein Wort vorkommt", runPostings });
const CommandRegistration linkCommand({ "link", "BANDORDNER NAME", "Bildschirmseite eines Verweisziels", runLink });
const CommandRegistration bookPageCommand({ "bookpage", "BANDORDNER SIGEL BUCHSEITE",
    "Bildschirmseite zu einer Buchseite einer Ausgabe", runBookPage });

}

}
