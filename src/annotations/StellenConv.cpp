/*
 * Reads passage files of the earlier line-based format and rewrites them as current passage files
 * marked with the earlier data version. ReadOldPassages only splits the bytes into lines and
 * fields, falling back to default numbers where a field cannot be read. Convert then checks
 * validity, the volume number and that the target name is free. It opens the earlier version's
 * conversion file when the volume's data version differs, fills a mark table with the passages and
 * their context texts, and saves it. Each refusal is reported through prompts and returns its own
 * OldConversion value.
 */
#include "annotations/StellenConv.h"

#include "annotations/ConvPos.h"
#include "annotations/PassageVolume.h"
#include "annotations/Stellen.h"
#include "app/AskOnce.h"
#include "app/Lookup.h"
#include "app/Prompts.h"
#include "app/RegularFile.h"
#include "app/Util.h"

#include <QFile>
#include <QFileInfo>

namespace folianto {

namespace {

constexpr QByteArrayView BandPrefix = "Folianto Band ";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One or two digits follow the prefix: "Folianto Band 7," gives 7 and "Folianto Band 12" gives 12.
// A single digit counts only when a comma follows it, and at least two bytes must follow the
// prefix; anything else sets valid to false.
int volumeOfFirstLine(QByteArrayView line, bool& valid)
{
    valid = true;
    if (line.trimmed() == QByteArrayView("Folianto 1.0"))
        return 1;
    const qsizetype at = BandPrefix.size();
    if (line.startsWith(BandPrefix) && line.size() > at + 1 && isDigit(line[at])) {
        if (line[at + 1] == ',')
            return line[at] - '0';
        if (isDigit(line[at + 1]))
            return (line[at] - '0') * 10 + (line[at + 1] - '0');
    }
    valid = false;
    return 0;
}

// A number of the file; what cannot be read counts `fallback`.
int numberOf(QByteArrayView text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

QByteArrayList linesOf(QByteArrayView bytes)
{
    // CR LF, a lone CR and LF all end a line, and a final line end adds no empty last line.
    QByteArray text = bytes.toByteArray();
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    QByteArrayList lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void problem(Prompts& prompts, const QString& text)
{
    prompts.ShowProblem(text);
}

}

OldPassageFile ReadOldPassages(QByteArrayView bytes)
{
    OldPassageFile file;
    const QByteArrayList lines = linesOf(bytes);
    if (lines.isEmpty())
        return file;
    file.volumeNumber = volumeOfFirstLine(lines.first(), file.valid);
    if (!file.valid)
        return file;
    qsizetype i = 1;
    // Nine lines must remain: eight fixed fields plus a comment line or the "###". A header plus
    // nine lines reads one passage; a header plus eight reads none.
    while (lines.size() - i >= 9) {
        OldPassage passage;
        passage.spalte1 = lines[i];
        passage.spalte2 = lines[i + 1];
        passage.spalte3 = lines[i + 2];
        // An unreadable page counts as 1.
        passage.page = numberOf(lines[i + 3], 1);
        const QByteArray& range = lines[i + 4];
        // Only the first dash splits: "5-12" gives 5 and 12, and "7" gives 7 for both. The order
        // is not checked here; Convert sorts the pair.
        if (const qsizetype dash = range.indexOf('-'); dash >= 0) {
            passage.first = numberOf(QByteArrayView(range).first(dash), 1);
            passage.last = numberOf(QByteArrayView(range).sliced(dash + 1), 1);
        } else {
            passage.first = passage.last = numberOf(range, 1);
        }
        passage.konkLabel = lines[i + 5];
        passage.konkNumber = numberOf(lines[i + 6], 0);
        passage.colour = lines[i + 7].trimmed();
        i += 8;
        // Comment lines run up to the next "###". If it never comes, they run to the end, and the
        // skip below puts i past the size, which ends the outer loop.
        while (i < lines.size() && lines[i] != "###")
            passage.commentLines.append(lines[i++]);
        ++i; // the "###"
        file.passages.push_back(std::move(passage));
    }
    return file;
}

QString StellenConv::ConvertedFileName(const QString& oldFile, int volumeNumber)
{
    const QFileInfo info(oldFile);
    // completeBaseName drops only the last suffix, so "/d/a.b.txt" keeps "a.b" before the new
    // extension.
    const QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
    return Stellen::FreeFileName(base + QLatin1Char('.') + Stellen::PassageExtension(volumeNumber));
}

OldConversion StellenConv::Convert(PassageVolume& volume, const QString& oldFile, const QString& newFile,
    Prompts& prompts)
{
    QFile in(oldFile);
    if (!OpenRegularFile(in)) {
        problem(prompts, LookupFormat("stellendatei_nicht_lesbar",
            QStringLiteral("Die Stellendatei %1 konnte nicht gelesen werden."), oldFile));
        return OldConversion::Unreadable;
    }
    // The file is read whole and closed before any check, so later refusals hold no handle on it.
    const OldPassageFile old = ReadOldPassages(in.readAll());
    in.close();
    if (!old.valid) {
        problem(prompts, Lookup("stellendatei_ungueltig", QStringLiteral("Die Stellendatei ist ungültig.")));
        return OldConversion::Invalid;
    }
    const int volumeNumber = volume.VolumeNumber();
    if (old.volumeNumber != volumeNumber) {
        problem(prompts, Lookup("stellendatei_anderer_band",
            QStringLiteral("Die Stellendatei ist nicht für diesen Band der Folianto.")));
        return OldConversion::OtherVolume;
    }
    // Converting never replaces a file: it may hold passages of its own.
    if (QFileInfo::exists(newFile) || QFileInfo(newFile).isSymLink()) {
        problem(prompts, LookupFormat("datei_existiert_schon",
            QStringLiteral("Die Datei %1 gibt es schon; sie wird nicht überschrieben."), newFile));
        return OldConversion::TargetExists;
    }
    ConvPos context;
    // The conversion file is opened only when the volume's data version differs from the earlier
    // one.
    if (OldDataVersion != volume.DataBuild()
        && !context.OpenConversionFile(volume.DataFolder(), volumeNumber, OldDataVersion, volume.CDRoots(), &prompts)) {
        prompts.ShowMessageWithLink(
            LookupFormat("konvertierungsdatei_fehlt", QStringLiteral("Konvertierungshilfsdatei nicht gefunden: %1"),
                ConvPos::ConversionFileName(volumeNumber, OldDataVersion))
                + QLatin1Char('\n') + WebsiteHint(),
            Lookup("konvertierungsproblem", QStringLiteral("Konvertierungsproblem")), MakerWebSite);
        return OldConversion::NoConversionFile;
    }
    // A local mark table on this volume; it exists only to write the new file.
    Stellen table(Stellen::MarkKind);
    table.SetBand(&volume);
    for (const OldPassage& passage : old.passages) {
        PassageValues values;
        values.spalte1 = passage.spalte1;
        values.spalte2 = passage.spalte2;
        values.spalte3 = passage.spalte3;
        values.page = passage.page;
        // A reversed range such as 12-5 is stored as 5-12.
        values.first = std::min(passage.first, passage.last);
        values.last = std::max(passage.first, passage.last);
        values.konkLabel = passage.konkLabel;
        values.konkNumber = passage.konkNumber;
        values.colour = passage.colour;
        // The comment lines are joined with the byte 0x01 before being put into their stored form.
        values.comment = Stellen::EncodeComment(passage.commentLines.join('\x01'));
        const PassageContextText text = context.PassageContext(volume, values.page, values.first, values.last);
        values.pretext = CleanFieldText(text.pretext);
        values.text = CleanFieldText(text.text);
        values.posttext = CleanFieldText(text.posttext);
        // A full table stops the copying; the passages added so far are still saved.
        if (!table.AddPassage(values))
            break;
    }
    const bool saved = table.SavePassages(newFile, OldDataVersion);
    // The conversion file is closed whether or not the save worked.
    context.CloseConversionFile();
    if (!saved) {
        problem(prompts, LookupFormat("datei_nicht_gespeichert",
            QStringLiteral("Die Datei %1 konnte nicht gespeichert werden."), newFile));
        return OldConversion::SaveFailed;
    }
    return OldConversion::Converted;
}

}
