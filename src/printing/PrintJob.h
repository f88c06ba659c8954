#pragma once

#include "display/PageLayout.h"
#include "printing/PrintPreview.h"

#include <QByteArray>
#include <QRect>
#include <QString>

#include <functional>

class QPagedPaintDevice;

namespace folianto {

class Band;

// What a print run would do with a range text, before anything is started.
enum class PrintCheck { Ok, NoPage, TooManyPages, NoRoom };

// The German message for a refused run; empty for Ok.
QString PrintCheckMessage(PrintCheck check);

// Whether the set of a preview may be printed on sheets of `sheet` device
// pixels: at least one page, at most PrintJob::MaxPages, and room for the cells.
PrintCheck CheckPrint(const PrintPreview& preview, const QSize& sheet);

// The texts and place of one printed page, as the job hands them to the
// header (and to anyone watching the job).
struct PrintedPage
{
    int sheet = 0;
    QRect cell;
    int page = 0;
    QByteArray pageNumber; // with thousands dots, Windows-1252
    QByteArray heading;    // coded text
    QByteArray siglum;
    QByteArray bookPage;   // decimal, empty for none
    int headerHeight = 0;
    QRect pageRect;        // where the page itself was painted
};

// Prints a set of screen pages of a volume, several to a sheet, onto any
// paged device: a printer or a PDF writer give the same output. Each cell
// holds the page header and the page below it, both fitted into the cell;
// every sheet ends with the volume's title in a 6-point footer.
//
// The job paints black text on white with colours of its own; it changes no
// colour the screen uses, so nothing needs restoring when it fails or is
// cancelled.
class PrintJob
{
public:
    static constexpr int MaxPages = 256;

    enum class Result { Done, Cancelled, DeviceFailed, Refused };

    PrintJob(Band& band, const QString& printStr, const PrintLayout& layout);

    // Justify lines (the user's option; only volumes of the justified format do).
    bool Blocksatz = true;
    // Marker colours and colour filters of the window, if it wants them printed.
    LayoutCallbacks Callbacks;
    // Called after every sheet with (sheets done, sheets); false cancels the job.
    std::function<bool(int done, int total)> Progress;
    // Called for every page printed.
    std::function<void(const PrintedPage&)> OnPrintPage;

    int Pages() const { return m_preview.NrSeiten(); }
    int Sheets() const { return m_preview.NrPages(); }
    const QString& PrintStr() const { return m_preview.PrintStr(); }

    // Checks the set against the volume; `sheet` is the device's page size in
    // device pixels (the layout must leave room for the cells on it).
    PrintCheck Check(const QSize& sheet) const { return CheckPrint(m_preview, sheet); }

    // Runs the whole job on the device. Refused when Check fails.
    Result Print(QPagedPaintDevice& device);

private:
    Band& m_band;
    PrintPreview m_preview;
};

}
