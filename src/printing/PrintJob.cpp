/*
 * Prints the pages of a preview's set onto a paged device, sheet by sheet. After a check, each
 * sheet is planned into cells. Through the cell-size callback the page geometry and the header
 * height are fitted once per cell size. Each page is laid out and painted below its header. The
 * volume's title goes at the sheet's foot, and a progress callback may stop the run. The preview's
 * printing flag locks its properties while a sheet is planned and painted.
 */
#include "printing/PrintJob.h"

#include "app/Cp1252.h"
#include "app/Lookup.h"
#include "display/CodedText.h"
#include "display/PageGeometry.h"
#include "display/PageQueries.h"
#include "display/PageRenderer.h"
#include "display/QtTextMetrics.h"
#include "display/Seitenkopf.h"
#include "volume/Band.h"
#include "volume/ImageLibrary.h"
#include "volume/Inhalt.h"
#include "volume/PageModel.h"

#include <QDir>
#include <QFont>
#include <QImageReader>
#include <QPagedPaintDevice>
#include <QPainter>

namespace folianto {

namespace {

// The header's height on a printed page with body text of `level0` pixels.
int printedHeaderHeight(int level0)
{
    // Repeats the print branch of Seitenkopf::FitToSeite, so the page fitted below the header
    // matches the header drawn later. With level-0 height 40: 15 + 37 + 15 = 67.
    const int fontHeight = 3 * level0 / 4;
    const int textTop = fontHeight / 2;
    return textTop + 5 * fontHeight / 4 + textTop;
}

// The heading of a page: the deepest title of its contents path, as the page
// panel's header shows it.
QByteArray headingOf(Band& band, int page)
{
    // Empty when the volume is closed, its contents are not loaded, or the page has no top-level
    // title. Otherwise the first set level among 4, 2 and 1 is used. The top-level title is used
    // only from page 2 on.
    if (!band.IsOpen() || !band.Contents().IsLoaded())
        return {};
    const std::array<QByteArray, 5> path = band.Contents().PagePath(page);
    if (path[0].isEmpty())
        return {};
    if (!path[4].isEmpty())
        return path[4];
    if (!path[2].isEmpty())
        return path[2];
    if (!path[1].isEmpty())
        return path[1];
    return page >= 2 ? path[0] : QByteArray();
}

// Takes the first file of the listing named `name` with any extension. The result is a null image
// when none is found or the file cannot be read.
QImage pictureFromFolder(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    const QStringList found = dir.entryList({ name + QStringLiteral(".*") }, QDir::Files);
    return found.isEmpty() ? QImage() : QImageReader(dir.filePath(found.first())).read();
}

}

// Messages come from Lookup with a German default. The return after the switch covers values
// outside the enum.
QString PrintCheckMessage(PrintCheck check)
{
    switch (check) {
    case PrintCheck::Ok:
        return {};
    case PrintCheck::NoPage:
        return Lookup("druckbereich_ungueltig", QStringLiteral("Der Druckbereich ist ungültig."));
    case PrintCheck::TooManyPages:
        return Lookup("maximal_drucken", QStringLiteral("Es können maximal 256 Seiten gedruckt werden."));
    case PrintCheck::NoRoom:
        return Lookup("layout_ohne_platz",
            QStringLiteral("Die Ränder und Abstände des Layouts lassen keinen Platz für die Seiten."));
    }
    return {};
}

PrintJob::PrintJob(Band& band, const QString& printStr, const PrintLayout& layout)
    : m_band(band)
{
    m_preview.SetMaxPage(band.PageCount());
    m_preview.SetPrintStr(printStr);
    m_preview.SetLayout(layout);
}

// More than MaxPages is reported before an empty set. Planning with no handler only tests whether
// the cells have room.
PrintCheck CheckPrint(const PrintPreview& preview, const QSize& sheet)
{
    if (preview.NrSeiten() > PrintJob::MaxPages)
        return PrintCheck::TooManyPages;
    if (preview.NrSeiten() <= 0)
        return PrintCheck::NoPage;
    if (!preview.Plan(QRect(QPoint(0, 0), sheet)).drawable)
        return PrintCheck::NoRoom;
    return PrintCheck::Ok;
}

// The check runs before the painter begins, so a refused job leaves the device untouched.
PrintJob::Result PrintJob::Print(QPagedPaintDevice& device)
{
    const QRect sheetRect(0, 0, device.width(), device.height());
    if (Check(sheetRect.size()) != PrintCheck::Ok)
        return Result::Refused;

    QPainter painter;
    if (!painter.begin(&device))
        return Result::DeviceFailed;
    painter.setRenderHint(QPainter::Antialiasing, false);

    QtTextMetrics metrics;
    const DisplayFonts& fonts = DisplayFonts::Global();
    LayoutOptions layoutOptions;
    layoutOptions.justifiedFormat = m_band.UsesJustifiedFormat();
    // Lines are justified only when the user wants it and the volume uses the justified format.
    layoutOptions.blocksatz = Blocksatz && m_band.UsesJustifiedFormat();

    // Black text on white; the other text colours (links, hits) keep their defaults.
    PaintOptions paint;
    paint.printing = true;
    paint.colours.text[0] = 0x000000;
    paint.colours.background = 0xFFFFFF;
    paint.colours.foreground = 0x000000;
    paint.pictureFlags = m_band.GetDataBuild() >= 300000;
    paint.opaqueOldPictures = m_band.OpaqueOldPictures();

    // Every cell of the job has the same size: fit page and header into it once.
    PageGeometry geometry;
    int headerHeight = 0;
    // Plan calls this once, or twice when the rows do not fit, and the last call matches the final
    // cell size. It fits the whole cell to get the level-0 height. From that it derives the header
    // height, then fits the page again into what is left. Width and height are not changed.
    auto fitToCell = [&](int& width, int& height) {
        const PageGeometry whole = PageGeometry::Fit(metrics, fonts, width, height);
        headerHeight = printedHeaderHeight(whole.levelHeights[0]);
        geometry = PageGeometry::Fit(metrics, fonts, width, height - headerHeight);
    };
    const int resolution = PagePictureResolution(true, device.width(), m_band.LargePagePictures());
    const QString images = m_band.ImagesFolder();
    Band& band = m_band;
    // The volume's image library is asked first. When the volume is closed or the image is null,
    // the images folder is searched. The captured references live as long as Print.
    paint.picture = [&band, &images, resolution](const QString& name) {
        QImage image = band.IsOpen() ? band.Images().LoadSafe(ToCp1252(name), resolution).image : QImage();
        return image.isNull() ? pictureFromFolder(images, name) : image;
    };

    Seitenkopf header;
    header.PrintStart();

    QFont footerFont(QStringLiteral("Arial"));
    // Six points in device pixels, at least 1: 600 dpi gives 50 px.
    footerFont.setPixelSize(std::max(1, device.logicalDpiY() * 6 / 72));
    const QString title = m_band.TitleForPrinting();

    const int sheets = m_preview.NrPages();
    const int shownSheet = m_preview.PageNr();
    Result result = Result::Done;
    // Writes are ignored while printing, so the flag is cleared before each SetPageNr and set
    // again for planning and painting. Callbacks during a sheet cannot change the set or the
    // layout.
    m_preview.SetPrinting(false);
    for (int sheet = 1; sheet <= sheets; ++sheet) {
        // A new device page only between sheets; if the device refuses, the job stops.
        if (sheet > 1 && !device.newPage()) {
            result = Result::DeviceFailed;
            break;
        }
        m_preview.SetPageNr(sheet);
        m_preview.SetPrinting(true);
        const SheetPlan plan = m_preview.Plan(sheetRect, fitToCell);
        for (const SheetCell& cell : plan.cells) {
            if (cell.empty())
                continue;
            const PageModel model = m_band.ParsedPage(cell.page);
            const PageLayout layout = LayoutPage(model, metrics, fonts, geometry, layoutOptions, Callbacks);

            // Called per cell so that the header's width and print font follow the shared
            // geometry.
            header.FitToSeite(metrics, geometry.width, 0xFFFFFF, 0x000000, geometry.levelHeights[0]);
            header.SetPageNumberStr(QString::number(cell.page));
            header.Header = headingOf(m_band, cell.page);
            const BookPagePlace place = BookPageAt(model, layout, 50, 100);
            header.Sigel = place.siglum;
            // The book page is shown only when a positive one was found.
            header.KonkStr = place.bookPage > 0 ? QByteArray::number(place.bookPage) : QByteArray();
            header.Paint(painter, metrics, cell.rect.left(), cell.rect.top());

            painter.save();
            // The page is shifted below the header, so it paints at its own origin.
            painter.translate(cell.rect.left(), cell.rect.top() + header.height);
            PaintPage(painter, model, layout, metrics, fonts, paint);
            painter.restore();

            if (OnPrintPage) {
                PrintedPage printed { sheet, cell.rect, cell.page, header.PageNumberStr(), header.Header, header.Sigel,
                    header.KonkStr, header.height,
                    QRect(cell.rect.left(), cell.rect.top() + header.height, geometry.width, geometry.height) };
                OnPrintPage(printed);
            }
        }
        m_preview.SetPrinting(false);

        painter.save();
        painter.setFont(footerFont);
        painter.setPen(Qt::black);
        // Aligned to the whole sheet, so the title sits in the bottom margin, not in a cell.
        painter.drawText(sheetRect, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, title);
        painter.restore();

        if (Progress && !Progress(sheet, sheets)) {
            result = Result::Cancelled;
            break;
        }
    }
    // Reached after Done, Cancelled and DeviceFailed alike. The printing flag is already false on
    // every path, so restoring the shown sheet takes effect.
    header.PrintEnd();
    painter.end();
    m_preview.SetPageNr(shownSheet);
    return result;
}

}
