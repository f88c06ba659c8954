// folianto-cli info and page: what a volume folder holds, and how a screen
// page is numbered into atoms and words. The page output is how stored
// positions are checked from outside, so its format stays as it is.
#include "app/Cp1252.h"
#include "cli/Command.h"
#include "cli/OpenVolume.h"
#include "volume/Band.h"
#include "volume/PageModel.h"
#include "volume/PageTokens.h"
#include "volume/SeitenStream.h"
#include "volume/Unicode.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace folianto::cli {

namespace {

// Atom codes that carry word text; only these have their text printed.
bool hasWordText(std::uint8_t code)
{
    return code == Token::Word || code == Token::HiddenWord || code == Token::IndexWord
        || code == Token::SkipNextWord;
}

int runInfo(QStringList args)
{
    const bool json = TakeFlag(args, QStringLiteral("--json"));
    if (args.size() != 1) {
        PrintError(QStringLiteral("Aufruf: folianto-cli info BANDORDNER [--json]\n"));
        return 2;
    }
    const std::unique_ptr<Band> band = OpenVolumeFolder(args.first());
    if (!band)
        return 1;
    const SeitenStream* stream = band->PageStream();
    // 0 when the volume has no page stream or the stream is not open.
    const int formatVersion = stream && stream->IsOpen() ? stream->FormatVersion() : 0;
    // The JSON and text forms carry the same fields; the text form also shows the volume's root
    // path.
    if (json) {
        QJsonObject object;
        object.insert(QStringLiteral("volumeNumber"), band->GetVolumeNumber());
        object.insert(QStringLiteral("cdMinor"), band->GetCDMinor());
        object.insert(QStringLiteral("softwareBuild"), band->GetSoftwareBuild());
        object.insert(QStringLiteral("dataBuild"), band->GetDataBuild());
        object.insert(QStringLiteral("kind"), band->Kind());
        object.insert(QStringLiteral("pageCount"), band->PageCount());
        object.insert(QStringLiteral("formatVersion"), formatVersion);
        object.insert(QStringLiteral("tags"), QJsonArray::fromStringList(band->GetTags()));
        object.insert(QStringLiteral("sourceLabels"), QJsonArray::fromStringList(band->SourceLabels()));
        PrintJsonLine(object);
        return 0;
    }
    QString text;
    // Native separators, so the path reads the way the platform shows it.
    text += QStringLiteral("Band: %1\n").arg(QDir::toNativeSeparators(band->RootPath()));
    text += QStringLiteral("Bandnummer: %1\n").arg(band->GetVolumeNumber());
    text += QStringLiteral("Ausgabe: %1\n").arg(band->GetCDMinor());
    text += QStringLiteral("Software-Build: %1\n").arg(band->GetSoftwareBuild());
    text += QStringLiteral("Daten-Build: %1\n").arg(band->GetDataBuild());
    text += QStringLiteral("Art: %1\n").arg(band->Kind());
    text += QStringLiteral("Seiten: %1\n").arg(band->PageCount());
    text += QStringLiteral("Formatversion: %1\n").arg(formatVersion);
    // Tags and source labels are each joined on one line with " | ".
    text += QStringLiteral("Tags: %1\n").arg(band->GetTags().join(QStringLiteral(" | ")));
    text += QStringLiteral("Quellen: %1\n").arg(band->SourceLabels().join(QStringLiteral(" | ")));
    Print(text);
    return 0;
}

int runPage(QStringList args)
{
    // Removed before the argument count is checked, so "--json" may stand anywhere.
    const bool json = TakeFlag(args, QStringLiteral("--json"));
    bool ok = false;
    // ok stays false unless there are exactly two arguments and the second parses as an integer.
    // Either failure gives the usage message and exit code 2.
    const int pageNumber = args.size() == 2 ? args.at(1).toInt(&ok) : 0;
    if (!ok) {
        PrintError(QStringLiteral("Aufruf: folianto-cli page BANDORDNER SEITE [--json]\n"));
        return 2;
    }
    const std::unique_ptr<Band> band = OpenVolumeFolder(args.first());
    if (!band)
        return 1;
    // The parsed page supplies both numberings used below, atoms and words, each counted from 1.
    const PageModel page = band->ParsedPage(pageNumber);

    if (json) {
        QJsonArray atoms;
        // Atoms run from 1 to AtomCount inclusive, the same numbers the text form prints.
        for (int n = 1; n <= page.AtomCount(); ++n) {
            const Atom& atom = page.atom(n);
            QJsonObject object;
            object.insert(QStringLiteral("n"), n);
            object.insert(QStringLiteral("code"), atom.code);
            object.insert(QStringLiteral("inserted"), atom.inserted);
            // Inserted atoms, and atoms whose code carries no word text, get no "text" field at
            // all rather than an empty one.
            if (!atom.inserted && hasWordText(atom.code))
                object.insert(QStringLiteral("text"), Unicode::ToDisplayText(page.atomText(n)));
            atoms.append(object);
        }
        QJsonArray words;
        for (int n = 1; n <= page.WordCount(); ++n) {
            const PageWord& word = page.word(n);
            QJsonObject object;
            object.insert(QStringLiteral("n"), n);
            // first and last are the atom numbers the word spans, both inclusive.
            object.insert(QStringLiteral("first"), word.firstAtom);
            object.insert(QStringLiteral("last"), word.lastAtom);
            // Word text is converted straight from Cp1252, while atom text goes through the
            // display-text conversion.
            object.insert(QStringLiteral("text"), FromCp1252(page.wordText(n)));
            words.append(object);
        }
        QJsonObject object;
        object.insert(QStringLiteral("page"), pageNumber);
        object.insert(QStringLiteral("atomCount"), page.AtomCount());
        object.insert(QStringLiteral("wordCount"), page.WordCount());
        object.insert(QStringLiteral("atoms"), atoms);
        object.insert(QStringLiteral("words"), words);
        PrintJsonLine(object);
        return 0;
    }

    // Header line, for example "Seite 12: 340 Atome, 95 Wörter".
    QString text = QStringLiteral("Seite %1: %2 Atome, %3 Wörter\nAtome:\n")
                       .arg(pageNumber)
                       .arg(page.AtomCount())
                       .arg(page.WordCount());
    for (int n = 1; n <= page.AtomCount(); ++n) {
        const Atom& atom = page.atom(n);
        // The atom number is right-aligned in 5 characters and the code in 3, for example "    7
        // Code  12". External checks rely on these widths.
        text += QStringLiteral("%1  Code %2").arg(n, 5).arg(atom.code, 3);
        if (atom.inserted)
            text += QStringLiteral("  (eingefügt)");
        else if (hasWordText(atom.code))
            text += QStringLiteral("  \"%1\"").arg(Unicode::ToDisplayText(page.atomText(n)));
        text += QLatin1Char('\n');
    }
    text += QStringLiteral("Wörter:\n");
    for (int n = 1; n <= page.WordCount(); ++n) {
        const PageWord& word = page.word(n);
        // Each word line holds its number in 5 characters, then its inclusive atom span and its
        // text, for example "    3  Atome 5-7  Haus".
        text += QStringLiteral("%1  Atome %2-%3  %4\n")
                    .arg(n, 5)
                    .arg(word.firstAtom)
                    .arg(word.lastAtom)
                    .arg(FromCp1252(page.wordText(n)));
    }
    Print(text);
    return 0;
}

// Registered during static initialisation; the description lists the fields runInfo prints.
const CommandRegistration infoCommand({ "info", "BANDORDNER [--json]",
    "Bandnummer, Ausgabe, Builds, Art, Seitenzahl, Formatversion, Tags und Quellen eines Bandes", runInfo });
const CommandRegistration pageCommand({ "page", "BANDORDNER SEITE [--json]",
    "Atome und Wortnummern einer Bildschirmseite", runPage });

}

}
