// folianto-cli render and text: a screen page drawn through the page
// renderer into a PNG, and the plain text the copy command would take.
#include "app/Cp1252.h"
#include "app/Util.h"
#include "cli/Command.h"
#include "cli/OpenVolume.h"
#include "display/CodedText.h"
#include "display/PageGeometry.h"
#include "display/PageLayout.h"
#include "display/PageQueries.h"
#include "display/PageRenderer.h"
#include "display/QtTextMetrics.h"
#include "display/Seitenkopf.h"
#include "volume/Band.h"
#include "volume/ImageLibrary.h"
#include "volume/PageModel.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <memory>

namespace folianto::cli {

namespace {

// An inclusive range of atom numbers with a marker colour; colour 0 means no mark and disables
// ranges that do not fit the page.
struct MarkRange
{
    int first = 0;
    int last = 0;
    std::uint8_t colour = 0;
};

// "first-last:colour" with a pen name (rot, blau, grün, gelb) or a marker index 1-5.
bool parseMark(const QString& text, MarkRange& mark)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    // The dash must come before the colon, so the first dash is the one between the numbers: in
    // "-3-5:1" it stands at 0, the first number is empty and the mark is refused.
    if (colon < 0 || dash < 0 || dash > colon)
        return false;
    bool okFirst = false, okLast = false;
    mark.first = text.left(dash).toInt(&okFirst);
    mark.last = text.mid(dash + 1, colon - dash - 1).toInt(&okLast);
    const QString colour = text.mid(colon + 1);
    bool numeric = false;
    const int index = colour.toInt(&numeric);
    // "3-7:2" gives atoms 3 to 7 in marker 2. A pen name counts only if it survives the round trip
    // through PenIndex and PenName unchanged, and its index is stored with 2 added.
    if (numeric && index >= 1 && index <= 5)
        mark.colour = static_cast<std::uint8_t>(index);
    else if (!PenName(PenIndex(colour)).isEmpty() && PenName(PenIndex(colour)) == colour)
        mark.colour = static_cast<std::uint8_t>(PenIndex(colour) + 2);
    else
        return false;
    // The colour is checked first, but the result still fails when either number did not parse.
    return okFirst && okLast;
}

// An absent option returns true and leaves value unchanged, so defaults survive; an option in last
// place, with no value, returns false. Only the first occurrence and its value are removed, which
// leaves the positional arguments in order.
bool takeOption(QStringList& args, const QString& name, QString& value)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return true;
    if (at + 1 >= args.size())
        return false;
    value = args.at(at + 1);
    args.remove(at, 2);
    return true;
}

int pageArgument(const std::unique_ptr<Band>& band, const QString& text)
{
    bool ok = false;
    const int page = text.toInt(&ok);
    // 0 serves as the "no page" result, since valid pages start at 1; the message is already
    // printed.
    if (!ok || page < 1 || page > band->PageCount()) {
        PrintError(QStringLiteral("Keine Seite %1 in diesem Band (1 bis %2).\n").arg(text).arg(band->PageCount()));
        return 0;
    }
    return page;
}

// Pictures lying loose in the volume's image folder under their name with any extension.
QImage pictureFromFolder(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    // Any file named NAME.anything matches; with several, the first in entryList's order is read,
    // and with none the image is null.
    const QStringList found = dir.entryList({ name + QStringLiteral(".*") }, QDir::Files);
    return found.isEmpty() ? QImage() : QImageReader(dir.filePath(found.first())).read();
}

const char* RenderUsage = "Aufruf: folianto-cli render BANDORDNER SEITE AUSGABE.png [--width B] [--header] "
                          "[--buchseiten] [--marks VON-BIS:FARBE ...]\n";

int runRender(QStringList args)
{
    // Flags and options are removed before the positional arguments are counted; the width
    // defaults to 1000 pixels.
    const bool withHeader = TakeFlag(args, QStringLiteral("--header"));
    const bool bookPages = TakeFlag(args, QStringLiteral("--buchseiten"));
    QString widthText = QStringLiteral("1000");
    if (!takeOption(args, QStringLiteral("--width"), widthText)) {
        PrintError(QString::fromUtf8(RenderUsage));
        return 2;
    }
    std::vector<MarkRange> marks;
    // Repeated --marks are taken one pair per pass until none remains.
    for (QString mark; args.contains(QStringLiteral("--marks"));) {
        MarkRange range;
        if (!takeOption(args, QStringLiteral("--marks"), mark) || !parseMark(mark, range)) {
            PrintError(QStringLiteral("Markierung nicht lesbar: %1 (erwartet VON-BIS:FARBE)\n").arg(mark));
            return 2;
        }
        marks.push_back(range);
    }
    bool ok = false;
    const int width = widthText.toInt(&ok);
    // Exactly three positional arguments and a width from 50 to 20000 pixels.
    if (args.size() != 3 || !ok || width < 50 || width > 20000) {
        PrintError(QString::fromUtf8(RenderUsage));
        return 2;
    }
    const std::unique_ptr<Band> band = OpenVolumeFolder(args.at(0));
    if (!band)
        return 1;
    const int pageNumber = pageArgument(band, args.at(1));
    if (pageNumber == 0)
        return 1;

    const PageModel model = band->ParsedPage(pageNumber);
    QtTextMetrics metrics;
    const DisplayFonts& fonts = DisplayFonts::Global();
    // The height follows from the width through the logical aspect ratio, as width * LogicalHeight
    // / LogicalWidth in integer arithmetic.
    const PageGeometry geometry = PageGeometry::Fit(metrics, fonts, width, width * PageGeometry::LogicalHeight / PageGeometry::LogicalWidth);
    // Ranges that ClampAtomRange rejects get colour 0, which the callback below skips.
    for (MarkRange& mark : marks) {
        if (!ClampAtomRange(model.AtomCount(), mark.first, mark.last))
            mark.colour = 0;
    }
    LayoutOptions options;
    options.justifiedFormat = band->UsesJustifiedFormat();
    options.showBookPages = bookPages;
    LayoutCallbacks callbacks;
    // Later ranges win where they overlap: with "1-10:1" and "4-6:3", atom 5 gets colour 3 and
    // atom 8 gets colour 1.
    callbacks.markerColour = [&marks](int atom) {
        std::uint8_t colour = 0;
        for (const MarkRange& mark : marks) {
            if (mark.colour != 0 && atom >= mark.first && atom <= mark.last)
                colour = mark.colour;
        }
        return colour;
    };
    const PageLayout layout = LayoutPage(model, metrics, fonts, geometry, options, callbacks);

    // The header adds height above the page, and the painter is moved below it, so the page is
    // drawn at the same coordinates with or without a header.
    const int headerHeight = withHeader ? Seitenkopf::ScreenHeight : 0;
    QImage image(geometry.width, geometry.height + headerHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (withHeader) {
        Seitenkopf header;
        header.FitToSeite(metrics, geometry.width, 0xFFFFFF, 0x000000, geometry.levelHeights[0]);
        header.SetPageNumberStr(QString::number(pageNumber));
        // The header takes the siglum and book page of the layout's top left corner; a book page
        // of 0 or less leaves its field empty.
        const BookPagePlace place = BookPageAt(model, layout, 0, 0);
        header.Sigel = place.siglum;
        header.KonkStr = place.bookPage > 0 ? QByteArray::number(place.bookPage) : QByteArray();
        header.Paint(painter, metrics);
        painter.translate(0, headerHeight);
    }
    PaintOptions paint;
    paint.pictureFlags = band->GetDataBuild() >= 300000;
    paint.opaqueOldPictures = band->OpaqueOldPictures();
    const QString images = band->ImagesFolder();
    // A rendered page is a printed one: wide pages get the largest pictures.
    const int resolution = PagePictureResolution(true, geometry.width, band->LargePagePictures());
    Band& volume = *band;
    // A picture comes from the volume's image library at the chosen resolution while the volume is
    // open; a null result falls back to a loose file in the image folder.
    paint.picture = [&volume, &images, resolution](const QString& name) {
        QImage image = volume.IsOpen() ? volume.Images().LoadSafe(ToCp1252(name), resolution).image : QImage();
        return image.isNull() ? pictureFromFolder(images, name) : image;
    };
    PaintPage(painter, model, layout, metrics, fonts, paint);
    painter.end();
    if (!image.save(args.at(2), "PNG")) {
        PrintError(QStringLiteral("Bild kann nicht gespeichert werden: %1\n").arg(args.at(2)));
        return 1;
    }
    return 0;
}

int runText(QStringList args)
{
    // With --zeilen, ExtractRange gets false and returns the text line by line.
    const bool lineByLine = TakeFlag(args, QStringLiteral("--zeilen"));
    QString from, to;
    if (!takeOption(args, QStringLiteral("--from"), from) || !takeOption(args, QStringLiteral("--to"), to)
        || args.size() != 2) {
        PrintError(QStringLiteral("Aufruf: folianto-cli text BANDORDNER SEITE [--from ATOM --to ATOM] [--zeilen]\n"));
        return 2;
    }
    const std::unique_ptr<Band> band = OpenVolumeFolder(args.at(0));
    if (!band)
        return 1;
    const int pageNumber = pageArgument(band, args.at(1));
    if (pageNumber == 0)
        return 1;
    const PageModel model = band->ParsedPage(pageNumber);
    bool okFrom = true, okTo = true;
    // Missing --from or --to default to the first and last atom, so either may be given alone.
    // Non-numbers are rejected with exit 2, but only after the volume has been opened.
    int first = from.isEmpty() ? 1 : from.toInt(&okFrom);
    int last = to.isEmpty() ? model.AtomCount() : to.toInt(&okTo);
    if (!okFrom || !okTo) {
        PrintError(QStringLiteral("Atomnummern müssen Zahlen sein.\n"));
        return 2;
    }
    QString text;
    for (const QByteArray& line : ExtractRange(model, first, last, !lineByLine))
        text += FromCp1252(line) + QLatin1Char('\n');
    Print(text);
    return 0;
}

const CommandRegistration renderCommand({ "render",
    "BANDORDNER SEITE AUSGABE.png [--width B] [--header] [--buchseiten] [--marks VON-BIS:FARBE ...]",
    "zeichnet eine Bildschirmseite als PNG-Bild", runRender });
const CommandRegistration textCommand({ "text", "BANDORDNER SEITE [--from ATOM --to ATOM] [--zeilen]",
    "Text einer Bildschirmseite oder eines Atombereichs, wie ihn das Kopieren nimmt", runText });

// Only render is marked as needing a GUI, because it draws text; text extraction runs without one.
struct GuiRegistration
{
    GuiRegistration() { RegisterGuiCommand("render"); }
} const guiRegistration;

}

}
