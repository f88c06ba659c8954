// folianto-cli print: screen pages of a volume, several to a sheet, into a
// PDF file through the same print job the print window uses.
#include "app/SafeFileWriter.h"
#include "cli/Command.h"
#include "cli/OpenVolume.h"
#include "printing/PrintJob.h"
#include "volume/Band.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

#include <memory>

namespace folianto::cli {

namespace {

// Appended to every argument error; both usage paths return 2, while a failure after the arguments
// are accepted returns 1.
const char* PrintUsage = "Aufruf: folianto-cli print BANDORDNER SEITEN AUSGABE.pdf [--sheet SPALTENxZEILEN]\n";

// "COLSxROWS", each 1 to 10.
bool parseSheet(const QString& text, PrintLayout& layout)
{
    // Takes one or two digits on each side of x, X or the multiplication sign, so "2x3" and "2×3"
    // parse but "2 x 3" and "123x1" do not.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})[x\u00D7X](\\d{1,2})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    layout.NrSeitenHor = match.captured(1).toInt();
    layout.NrSeitenVer = match.captured(2).toInt();
    // The counts are written into the layout before the check. The sheet is accepted only if
    // Clamped() leaves it unchanged, so a count outside the range it enforces is rejected rather
    // than quietly adjusted.
    return layout.Clamped() == layout;
}

int runPrint(QStringList args)
{
    PrintLayout layout;
    // The option and its value are removed wherever they stand. "print VOL 1;3 out.pdf --sheet
    // 2x3" therefore leaves exactly the three positional arguments checked below.
    if (const qsizetype at = args.indexOf(QStringLiteral("--sheet")); at >= 0) {
        if (at + 1 >= args.size() || !parseSheet(args.at(at + 1), layout)) {
            PrintError(QStringLiteral("Blattaufteilung nicht lesbar (erwartet SPALTENxZEILEN, je 1 bis 10).\n")
                + QString::fromUtf8(PrintUsage));
            return 2;
        }
        args.remove(at, 2);
    }
    if (args.size() != 3) {
        PrintError(QString::fromUtf8(PrintUsage));
        return 2;
    }
    const std::unique_ptr<Band> band = OpenVolumeFolder(args.at(0));
    if (!band)
        return 1;

    PrintJob job(*band, args.at(1), layout);
    Print(QStringLiteral("Seiten: %1 (%2 %3)\n")
              .arg(job.PrintStr())
              .arg(job.Pages())
              .arg(job.Pages() == 1 ? QStringLiteral("Bildschirmseite") : QStringLiteral("Bildschirmseiten")));

    // QSaveFile writes to a temporary file and replaces the target only on commit, so each
    // cancelWriting() below leaves whatever was at that path untouched.
    QSaveFile file(args.at(2));
    if (!file.open(QIODevice::WriteOnly)) {
        PrintError(QStringLiteral("Datei kann nicht geschrieben werden: %1\n").arg(args.at(2)));
        return 1;
    }
    QPdfWriter writer(&file);
    // 600 dots per inch; the sheet size measured below is in these device pixels.
    writer.setResolution(600);
    // A4 with a small border, as a printer's printable area would leave it.
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter));
    writer.setCreator(QStringLiteral("Folianto"));
    writer.setTitle(band->TitleForPrinting());

    // This is the paintable area inside the margins. The job is checked against it before anything
    // is drawn, so a layout that cannot fit produces no file.
    const QSize sheet(writer.width(), writer.height());
    if (const PrintCheck check = job.Check(sheet); check != PrintCheck::Ok) {
        file.cancelWriting();
        PrintError(PrintCheckMessage(check) + QLatin1Char('\n'));
        return 1;
    }
    // The file is kept only if the job reports Done and the commit succeeds.
    if (job.Print(writer) != PrintJob::Result::Done || !CommitCompletely(file)) {
        file.cancelWriting();
        PrintError(QStringLiteral("Die PDF-Datei konnte nicht geschrieben werden: %1\n").arg(args.at(2)));
        return 1;
    }
    Print(QStringLiteral("Blätter: %1\n").arg(job.Sheets()));
    return 0;
}

const CommandRegistration printCommand({ "print", "BANDORDNER SEITEN AUSGABE.pdf [--sheet SPALTENxZEILEN]",
    "druckt Bildschirmseiten (z.B. \"1;3;5-12\") mehrere je Blatt in eine PDF-Datei", runPrint });

struct GuiRegistration
{
    // A namespace-scope constant, so this runs during static initialisation, before main.
    GuiRegistration() { RegisterGuiCommand("print"); }
} const guiRegistration;

}

}
