/*
 * Puts one of the volume's passage tables into a panel as a StellenGrid and handles the file side
 * of that table. Setup must run first: it creates the grid, attaches the table and the column
 * shape for the kind, binds the grid commands and adds an export menu. Loading keeps clones of the
 * current rows so that a failed load puts them back, and old-format files are converted first;
 * saving keeps a backup of the file it replaces. For the marks list, each change of the table is
 * followed by a rebuild of the volume's marking state and a passagesChanged signal. The chosen
 * file is remembered in the volume's user data, and its folder as the marker path.
 */
#include "windows/StellenFrame.h"

#include "annotations/Marker.h"
#include "annotations/Marking.h"
#include "annotations/PassageRows.h"
#include "annotations/Stellen.h"
#include "annotations/StellenConv.h"
#include "app/BandUserData.h"
#include "app/Globals.h"
#include "app/Lookup.h"
#include "app/Prompts.h"
#include "app/SafeFileWriter.h"
#include "app/Util.h"
#include "database/Record.h"
#include "volume/Band.h"
#include "windows/FileDialogs.h"
#include "windows/StellenGrid.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>

#include <memory>

namespace folianto {

namespace {

// Grid shape per list kind, indexed by the kind. It holds column names and widths as
// semicolon-separated lists, one alignment letter per column, and a bit mask of the popup menu's
// commands.
struct Layout
{
    const char* columns;
    const char* widths;
    const char* alignment;
    std::uint16_t menuMask;
};

constexpr Layout Layouts[3] = {
    { ";seite;spalte1;spalte2;spalte3;konk;farbe;kommentar;text;", ";50;100;100;100;80;40;80;80;80;80;20;20;",
        "rllllllrllrr", 4095 },
    { ";seite;spalte1;spalte2;spalte3;konk;text;", ";50;100;100;100;80;40;80;80;80;80;20;20;", "rllllllrllrr",
        4094 },
    { ";prozent;seite;spalte1;spalte2;spalte3;", ";50;150;150;150;50;", "rlllr", 4074 },
};

// Shows the wait cursor for its lifetime and restores it on every return path.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The conversion help page of the maker's website.
constexpr const char* ConversionHelpAddress = "https://www.folianto.de/konv3.htm";

}

StellenFrame::StellenFrame(Band& band, Globals& globals, Prompts& prompts, QWidget* parent)
    : QWidget(parent)
    , m_band(band)
    , m_globals(globals)
    , m_prompts(prompts)
{
}

void StellenFrame::Setup(int kind)
{
    // Keeps the kind within the three entries of Layouts, so Setup(5) works as kind 2.
    m_kind = std::clamp(kind, 0, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new StellenGrid(m_band, m_kind, m_prompts, &m_globals.UserData(), this);
    m_grid->setObjectName(QStringLiteral("StellenGrid"));
    m_grid->setAccessibleName(m_kind == Stellen::SuchKind ? QStringLiteral("Fundstellen")
            : m_kind == Stellen::ThemKind                 ? QStringLiteral("Themenstellen")
                                                          : QStringLiteral("Markierungen"));
    layout->addWidget(m_grid);
    m_grid->SetVolume(&m_band);
    m_grid->AttachTable(m_band.Passages(m_kind));
    const Layout& shape = Layouts[m_kind];
    m_grid->SetColumns(shape.columns);
    m_grid->SetFieldWidths(shape.widths);
    m_grid->SetAlignment(shape.alignment);
    m_grid->SetMenuMask(shape.menuMask);
    m_grid->SetAutoWidth(false);
    // The grid commands work on passages: copy and paste go through the
    // volume's passage clipboard, delete takes the marks along.
    StellenGrid* grid = m_grid;
    // The lambdas hold the grid pointer, not this frame; the grid is a child of this widget and is
    // destroyed with it.
    grid->BindMenuItem(GridEdit, nullptr, [grid] { grid->EditCurrent(); });
    grid->BindMenuItem(GridCopy, nullptr, [grid] { grid->CopyPassages(); });
    grid->BindMenuItem(GridCut, nullptr, [grid] { grid->CutPassages(); });
    grid->BindMenuItem(GridDelete, nullptr, [grid] { grid->DeletePassages(); });
    grid->BindMenuItem(GridPaste, nullptr, [grid] { grid->PastePassages(); });
    grid->BindMenuItem(GridSelectAll, nullptr, [grid] { grid->SelectAllRows(); });
    connect(m_grid, &StellenGrid::passagesChanged, this, &StellenFrame::passagesChanged);
    connect(m_grid, &MDBGrid::rowSelected, this, &StellenFrame::rowSelected);
    // Only the marks list opens the comment dialog, on a double click or on Enter.
    if (m_kind == Stellen::MarkKind) {
        connect(m_grid, &MDBGrid::rowDoubleClicked, m_grid, &StellenGrid::EditPassage);
        connect(m_grid, &MDBGrid::rowEntered, m_grid, &StellenGrid::EditPassage);
    }
    QFont headerFont = m_grid->horizontalHeader()->font();
    headerFont.setBold(true);
    m_grid->horizontalHeader()->setFont(headerFont);
    QPalette headerPalette = m_grid->horizontalHeader()->palette();
    headerPalette.setColor(QPalette::ButtonText, QColor(0, 0, 0x80));
    m_grid->horizontalHeader()->setPalette(headerPalette);
    m_grid->horizontalHeader()->setFixedHeight(21);
    m_grid->setFrameShape(QFrame::NoFrame);
    // Rows go to other programs as CSV or Markdown.
    if (QMenu* menu = m_grid->PopupMenu()) {
        menu->addSeparator();
        QMenu* exportMenu = menu->addMenu(Lookup("stellen_exportieren", QStringLiteral("&Exportieren")));
        exportMenu->addAction(QStringLiteral("Alle als &CSV ..."), this, [this] { ExportRows(false, false); });
        exportMenu->addAction(QStringLiteral("Auswahl als C&SV ..."), this, [this] { ExportRows(true, false); });
        exportMenu->addAction(QStringLiteral("Alle als &Markdown ..."), this, [this] { ExportRows(false, true); });
        exportMenu->addAction(QStringLiteral("Auswahl als M&arkdown ..."), this, [this] { ExportRows(true, true); });
    }
}

void StellenFrame::rowSelected(Record* record)
{
    // A null record emits nothing.
    if (!record)
        return;
    const bool withAtoms = m_kind == Stellen::SuchKind;
    // The search list passes its atom range; the other lists send 0 for both atoms.
    emit showPassage(2, false, withAtoms ? record->GetInt(Stellen::FAtomvon) : 0,
        withAtoms ? record->GetInt(Stellen::FAtombis) : 0, record->GetInt(Stellen::FSeite));
}

QString StellenFrame::FileFilter(bool withOldFormat) const
{
    const int volume = m_band.GetVolumeNumber();
    // Entries are pairs of description and pattern joined by "|", e.g. "Stellendateien Version
    // 3|*." followed by the volume's current extension. Load dialogs add a second pair for the old
    // extension, except in the topic list.
    QString filter = LookupFormat("stellendatei_version", QStringLiteral("Stellendateien Version %1"),
                         QStringLiteral("3"))
        + QStringLiteral("|*.") + Stellen::PassageExtension(volume);
    if (withOldFormat && m_kind != Stellen::ThemKind)
        filter += QStringLiteral("|")
            + LookupFormat("stellendatei_version", QStringLiteral("Stellendateien Version %1"), QStringLiteral("1+2"))
            + QStringLiteral("|*.") + Stellen::OldPassageExtension(volume);
    return filter;
}

QString StellenFrame::proposedFile() const
{
    BandUserData* user = m_band.UserState();
    // Empty when the volume has no user state; the dialogs then start without a proposed name.
    return user ? user->LastMarkerFilename() : QString();
}

void StellenFrame::rememberFile(const QString& fileName)
{
    // Only the marks list remembers its file; the search and topic lists leave the last marker
    // file and the marker path alone.
    if (m_kind != Stellen::MarkKind)
        return;
    if (BandUserData* user = m_band.UserState())
        user->SetLastMarkerFilename(fileName);
    // The folder is stored with a trailing slash, e.g. "/home/u/marks.x" gives "/home/u/".
    m_globals.SetMarkerPath(QFileInfo(fileName).absolutePath() + QLatin1Char('/'));
    emit markerFileChosen(fileName);
}

void StellenFrame::ClearPassages()
{
    Stellen* table = m_band.Passages(m_kind);
    if (!table)
        return;
    // Search and topic lists are emptied without a question and without a signal.
    if (m_kind != Stellen::MarkKind) {
        table->Clear();
        return;
    }
    // An empty marks list needs no question and sends no signal.
    if (table->Count() == 0)
        return;
    if (m_prompts.Ask(Lookup("alle_markierungen_löschen", QStringLiteral("Alle Markierungen löschen?"))) != Answer::Yes)
        return;
    table->Clear();
    // Resets the volume's marking state so that it matches the empty table.
    if (Marker* marker = m_band.MarkerState())
        marker->Reset();
    emit passagesChanged(StellenGrid::PassagesDeleted);
}

void StellenFrame::LoadPassageFile()
{
    Stellen* table = m_band.Passages(m_kind);
    if (!table)
        return;
    QString fileName = proposedFile();
    const QString extension = Stellen::PassageExtension(m_band.GetVolumeNumber());
    // The dialog starts at the last marker file and offers both the current and the old extension;
    // cancelling leaves everything unchanged.
    if (!PickFileToOpen(Lookup("stellen_laden", QStringLiteral("Stellen laden")), FileFilter(true), extension,
            fileName, QFileInfo(fileName).absolutePath()))
        return;
    LoadPassageFileFrom(fileName);
}

bool StellenFrame::LoadPassageFileFrom(QString fileName)
{
    Stellen* table = m_band.Passages(m_kind);
    if (!table)
        return false;
    const QString extension = Stellen::PassageExtension(m_band.GetVolumeNumber());
    // Marks not yet in any file would be gone after the load.
    if (m_kind == Stellen::MarkKind && table->Modified() && table->Count() > 0
        && m_prompts.Ask(Lookup("markierungen_ungespeichert_laden",
               QStringLiteral("Die Markierungen wurden geändert und nicht gespeichert. Sollen sie trotzdem durch die "
                              "Stellendatei ersetzt werden?")))
            != Answer::Yes)
        return false;
    // Only the exact current extension is a current file: ".TQ05" is of the old format.
    if (QFileInfo(fileName).suffix() != extension) {
        if (m_prompts.Ask(Lookup("stellen_konvertieren",
                QStringLiteral("Die Stellendatei muß auf die Datenversion 3/4 konvertiert werden. Möchten Sie "
                               "fortfahren?")))
            != Answer::Yes)
            return false;
        const QString converted = StellenConv::ConvertedFileName(fileName, m_band.GetVolumeNumber());
        OldConversion result = OldConversion::SaveFailed;
        // An empty converted name, or a volume without a passage source, leaves the result at
        // SaveFailed and so reports a failure.
        if (!converted.isEmpty() && m_band.PassageSource()) {
            WaitCursor wait;
            result = StellenConv::Convert(*m_band.PassageSource(), fileName, converted, m_prompts);
        }
        if (result != OldConversion::Converted) {
            m_prompts.ShowMessageWithLink(
                Lookup("konvertierung_fehlgeschlagen", QStringLiteral("Die Konvertierung ist fehlgeschlagen."))
                    + QLatin1Char('\n') + WebsiteHint(),
                Lookup("konvertierungsproblem", QStringLiteral("Konvertierungsproblem")),
                QString::fromLatin1(ConversionHelpAddress));
            return false;
        }
        // From here on, the converted file in the current format is loaded instead of the chosen
        // one.
        fileName = converted;
    }
    // What the list held comes back when the file cannot be loaded.
    std::vector<std::unique_ptr<Record>> kept;
    kept.reserve(static_cast<std::size_t>(table->Count()));
    // The rows are cloned because Clear below drops the originals.
    for (Record* record = table->GetFirstFilterRec(Stellen::FSeite); record; record = table->GetNextFilterRec())
        kept.push_back(record->Clone(*table));
    const bool hadFilter = table->FilterActive();
    if (hadFilter)
        m_grid->ClearFilter();
    // Read before Clear and the load change it; a failed load restores this state into Modified.
    const bool wasModified = table->Modified();
    WaitCursor wait;
    table->Clear();
    const PassageLoadResult result = table->LoadPassages(fileName, true, m_prompts);
    if (result.status == PassageLoad::Incomplete) {
        // The readable part is shown (the message has been given), but the
        // file is not adopted: an automatic save must not cut it down.
        table->SetModified(false);
        if (m_kind == Stellen::MarkKind) {
            RebuildMarks();
            emit markerFileReadInPart(fileName);
        }
        emit passagesChanged(StellenGrid::PassagesDeleted);
        return false;
    }
    // Any other failure puts the kept clones back. The list then reports Modified if it was
    // changed before or if anything was restored: three restored rows leave it Modified even if
    // the list had been saved.
    if (result.status != PassageLoad::Loaded) {
        table->BeginUpdate();
        for (std::unique_ptr<Record>& record : kept)
            table->AddRecord(record);
        table->EndUpdate();
        table->SetModified(wasModified || !kept.empty());
        if (m_kind == Stellen::MarkKind)
            RebuildMarks();
        m_prompts.ShowProblem(LookupFormat("datei_nicht_geladen",
            QStringLiteral("Die Datei %1 konnte nicht geladen werden."), fileName));
        emit passagesChanged(StellenGrid::PassagesDeleted);
        return false;
    }
    // Only after a full load does the marks list adopt the file as its last marker file.
    if (m_kind == Stellen::MarkKind) {
        RebuildMarks();
        rememberFile(fileName);
    }
    emit passagesChanged(StellenGrid::PassagesDeleted);
    return true;
}

bool StellenFrame::SavePassageFileAs()
{
    Stellen* table = m_band.Passages(m_kind);
    // A missing or unchanged table counts as saved, and no dialog is shown.
    if (!table || !table->Modified())
        return true;
    QString fileName = proposedFile();
    if (!PickFileToSave(Lookup("stellen_speichern", QStringLiteral("Stellen speichern")), FileFilter(false),
            Stellen::PassageExtension(m_band.GetVolumeNumber()), fileName, QFileInfo(fileName).absolutePath()))
        return false;
    // The && below skips the save when no backup can be made. The braces end the wait cursor
    // before any problem message appears.
    bool saved = false;
    {
        WaitCursor wait;
        // The file the user chose to replace stays as ".bak": it may be one
        // that was read only in part.
        saved = KeepBackupCopy(fileName) && table->SavePassages(fileName, -1);
    }
    if (!saved) {
        m_prompts.ShowProblem(LookupFormat("datei_nicht_gespeichert",
            QStringLiteral("Die Datei %1 konnte nicht gespeichert werden."), fileName));
        return false;
    }
    rememberFile(fileName);
    return true;
}

void StellenFrame::ShowTableAgain()
{
    if (m_kind == Stellen::MarkKind)
        RebuildMarks();
    emit passagesChanged(StellenGrid::PassagesDeleted);
}

void StellenFrame::RebuildMarks()
{
    // Always uses the marks table, whatever this frame's kind; without a table or a marking state
    // nothing happens.
    Stellen* table = m_band.Passages(Stellen::MarkKind);
    Marker* marker = m_band.MarkerState();
    if (table && marker)
        folianto::RebuildMarks(*marker, *table);
}

void StellenFrame::EditPassageAt(int page, int firstAtom, int lastAtom)
{
    Stellen* table = m_band.Passages(Stellen::MarkKind);
    if (m_kind != Stellen::MarkKind || !table)
        return;
    m_edited = false;
    // Page 12 with atoms 3 to 7 gives (seite="12") & (atomvon="3") & (atombis="7").
    const QByteArray expression = QStringLiteral("(seite=\"%1\") & (atomvon=\"%2\") & (atombis=\"%3\")")
                                      .arg(page)
                                      .arg(firstAtom)
                                      .arg(lastAtom)
                                      .toLatin1();
    // The dialog runs after the walk: the table is not changed while it walks.
    Record* found = nullptr;
    // Walks in the grid's sort order and keeps the first match.
    table->ForEach(expression, m_grid->Model().SortField(), [&found](Record& record) {
        if (!found)
            found = &record;
    });
    if (found) {
        // m_edited tells afterwards whether a passage was found and its dialog shown.
        m_edited = true;
        m_grid->EditPassage(found);
    }
}

void StellenFrame::ReleaseTable()
{
    // Does nothing before Setup, when there is no grid yet.
    if (m_grid)
        m_grid->DetachTable();
}

void StellenFrame::ExportRows(bool selectedOnly, bool markdown)
{
    Stellen* table = m_band.Passages(m_kind);
    if (!table || !m_grid)
        return;
    const std::vector<const Record*> rows = selectedOnly ? m_grid->SelectedRecords() : m_grid->AllRecords();
    // The proposed name is the last marker file with the export suffix, e.g. "/home/u/marks.x"
    // gives "/home/u/marks.csv".
    QString fileName = QFileInfo(proposedFile()).absolutePath() + QLatin1Char('/')
        + QFileInfo(proposedFile()).completeBaseName() + (markdown ? QStringLiteral(".md") : QStringLiteral(".csv"));
    const QString filter = markdown ? QStringLiteral("Markdown|*.md") : QStringLiteral("CSV (UTF-8)|*.csv");
    if (!PickFileToSave(Lookup("stellen_exportieren_titel", QStringLiteral("Stellen exportieren")), filter,
            markdown ? QStringLiteral("md") : QStringLiteral("csv"), fileName, QFileInfo(fileName).absolutePath()))
        return;
    const QByteArray bytes = markdown ? PassagesAsMarkdown(*table, rows) : PassagesAsCsv(*table, rows);
    // A failed write only shows a problem message; nothing else changes.
    if (!SaveFileSafely(fileName, bytes))
        m_prompts.ShowProblem(LookupFormat("datei_nicht_gespeichert",
            QStringLiteral("Die Datei %1 konnte nicht gespeichert werden."), fileName));
}

}
