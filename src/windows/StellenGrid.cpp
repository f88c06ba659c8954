/*
 * Shows a passage table in a grid and carries out the grid commands on passages, with rows
 * numbered from 1. Cells are converted from CP1252 for display, and rows on pages outside the
 * volume's page selection are greyed. Copy puts tab-separated text on the system clipboard and
 * cloned records in the volume's passage clipboard; paste clones those records back, and delete
 * removes rows. For the marks list, each of these commands, and each colour change made in the
 * comment dialog, also removes or inserts the matching entry in the volume's marking state. That
 * entry is keyed by page, colour code and atom range.
 */
#include "windows/StellenGrid.h"

#include "annotations/Marker.h"
#include "annotations/PassageRows.h"
#include "annotations/Stellen.h"
#include "app/Cp1252.h"
#include "app/Util.h"
#include "database/Record.h"
#include "search/Fundstellen.h"
#include "volume/Band.h"
#include "windows/StelleForm.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace folianto {

namespace {

// Hourglass for the length of a bulk command.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The pen index of the stored colour name, shifted by MarkColour::FirstColoured, is the code under
// which the marking state files a mark.
std::uint8_t colourCode(const Record& passage)
{
    return static_cast<std::uint8_t>(
        PenIndex(FromCp1252(passage.FieldView(Stellen::FFarbe))) + MarkColour::FirstColoured);
}

}

StellenGrid::StellenGrid(Band& band, int kind, Prompts& prompts, GlobalUserData* userData, QWidget* parent)
    : MDBGrid(prompts, userData, parent)
    , m_band(band)
    , m_kind(kind)
{
    // The raw bytes of every cell go through shownCell before they are displayed.
    Model().SetCellTextHook([this](int row, const QByteArray& raw, int field, int) { return shownCell(row, raw, field); });
    // Passages outside the volume's page selection are greyed.
    OnCellColour = [this](Record* record, bool selected, QStyleOptionViewItem& option) {
        // Selected rows keep the selection colours.
        if (!record || selected)
            return;
        Fundstellen* pages = m_band.Selection();
        // Without a page selection, every row is black.
        const bool inSelection = !pages || pages->Contains(record->GetInt(Stellen::FSeite));
        option.palette.setColor(QPalette::Text, inSelection ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80));
    };
}

Stellen* StellenGrid::Passages() const
{
    return static_cast<Stellen*>(Table());
}

QString StellenGrid::shownCell(int, const QByteArray& raw, int field) const
{
    // In the comment column of the marks and search lists, byte 1 separates lines. It is shown as
    // CR LF when rows size to their text, and as a space otherwise.
    if (m_kind != Stellen::ThemKind && field == Stellen::FKommentar) {
        QByteArray text = raw;
        text.replace('\x01', AutoHeight() ? QByteArray("\r\n") : QByteArray(" "));
        return FromCp1252(text);
    }
    return FromCp1252(raw);
}

bool StellenGrid::ItemEnabled(int command) const
{
    // The base class can veto any command first.
    if (!MDBGrid::ItemEnabled(command))
        return false;
    switch (command) {
    case GridEdit:
        return m_kind == Stellen::MarkKind && SelectedRows().size() == 1;
    case GridCut:
        return m_kind == Stellen::MarkKind || m_kind == Stellen::SuchKind;
    case GridPaste:
        return (m_kind == Stellen::MarkKind || m_kind == Stellen::SuchKind) && !IsFiltered()
            && m_band.SelectionPassages() && m_band.SelectionPassages()->Count() > 0;
    default:
        return true;
    }
}

std::vector<int> StellenGrid::SelectedRows() const
{
    std::vector<int> rows;
    if (IsEmpty())
        return rows;
    // Without a selection, the current row alone is used.
    int top = CurrentRow();
    int bottom = top;
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (!selected.isEmpty()) {
        // Model rows are 0-based and grid rows 1-based. Selected model rows 4 and 9 give grid rows
        // 5 to 10, including the unselected rows between them.
        top = bottom = selected.front().row() + 1;
        for (const QModelIndex& index : selected) {
            top = std::min(top, index.row() + 1);
            bottom = std::max(bottom, index.row() + 1);
        }
    }
    // A top below 1 is raised to 1, so a current row of 0 with no selection yields no rows.
    for (int row = std::max(top, 1); row <= bottom; ++row)
        rows.push_back(row);
    return rows;
}

std::vector<const Record*> StellenGrid::SelectedRecords() const
{
    std::vector<const Record*> records;
    // Rows without a record are skipped.
    for (int row : SelectedRows())
        if (const Record* record = RecordAt(row))
            records.push_back(record);
    return records;
}

std::vector<const Record*> StellenGrid::AllRecords() const
{
    std::vector<const Record*> records;
    const int count = Model().RecordCount();
    records.reserve(static_cast<std::size_t>(count));
    for (int row = 1; row <= count; ++row)
        if (const Record* record = RecordAt(row))
            records.push_back(record);
    return records;
}

void StellenGrid::EditCurrent()
{
    if (m_kind == Stellen::MarkKind && !IsEmpty() && CurrentRecord())
        EditPassage(CurrentRecord());
}

void StellenGrid::EditPassage(Record* record)
{
    Stellen* table = Passages();
    if (m_kind != Stellen::MarkKind || !record || !table)
        return;
    const QString oldColour = FromCp1252(record->FieldView(Stellen::FFarbe));
    QString colour = oldColour;
    QString comment = FromCp1252(Stellen::DecodeComment(record->FieldView(Stellen::FKommentar)));
    const int page = record->GetInt(Stellen::FSeite);
    if (!StelleForm::Edit(window(), page, FromCp1252(record->FieldView(Stellen::FKonk)), comment,
            FromCp1252(record->FieldView(Stellen::FSpalte1)), FromCp1252(record->FieldView(Stellen::FSpalte2)),
            FromCp1252(record->FieldView(Stellen::FSpalte3)), colour))
        return;
    if (colour != oldColour) {
        const int first = record->GetInt(Stellen::FAtomvon);
        const int last = record->GetInt(Stellen::FAtombis);
        // The mark is removed under the old colour code before the field changes, because
        // colourCode reads the field; it is then inserted under the new code.
        if (Marker* marker = m_band.MarkerState()) {
            marker->Remove(page, colourCode(*record), first, last);
            record->SetField(Stellen::FFarbe, ToCp1252(colour));
            marker->Insert(page, colourCode(*record), first, last);
        } else {
            record->SetField(Stellen::FFarbe, ToCp1252(colour));
        }
        emit passagesChanged(ColourChanged);
    }
    // Once the dialog is accepted, the comment is written back even when only the colour changed,
    // encoded the way DecodeComment read it.
    record->SetField(Stellen::FKommentar, Stellen::EncodeComment(ToCp1252(comment)));
    // Repaints so that the edited cells show at once.
    viewport()->update();
}

// One line per row, with every model column as CellText shows it; e.g. two rows of three columns
// give two CR LF-ended lines of three tab-separated cells.
QString StellenGrid::PassageText(const std::vector<int>& rows) const
{
    QString text;
    const int columns = Model().columnCount();
    for (int row : rows) {
        QStringList cells;
        for (int column = 0; column < columns; ++column)
            cells << CellText(row, column);
        text += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    return text;
}

void StellenGrid::CopyPassageText()
{
    CopyToClipboard(PassageText(SelectedRows()));
}

void StellenGrid::CopyPassages()
{
    Stellen* clipboard = m_band.SelectionPassages();
    if (IsEmpty() || !clipboard)
        return;
    WaitCursor wait;
    CopyPassageText();
    const std::vector<const Record*> records = SelectedRecords();
    // The passage clipboard is replaced, not appended to.
    clipboard->Clear();
    clipboard->SetCapacity(static_cast<int>(records.size()));
    clipboard->BeginUpdate();
    for (const Record* record : records) {
        std::unique_ptr<Record> copy = ClonePassageByName(*record, *clipboard);
        clipboard->AddRecord(copy);
    }
    clipboard->EndUpdate();
}

void StellenGrid::CutPassages()
{
    if (IsEmpty())
        return;
    // Copy runs first, since delete removes the records it reads.
    CopyPassages();
    DeletePassages();
}

void StellenGrid::removeMark(const Record& passage)
{
    if (Marker* marker = m_band.MarkerState())
        marker->Remove(passage.GetInt(Stellen::FSeite), colourCode(passage), passage.GetInt(Stellen::FAtomvon),
            passage.GetInt(Stellen::FAtombis));
}

void StellenGrid::insertMark(const Record& passage)
{
    if (Marker* marker = m_band.MarkerState())
        marker->Insert(passage.GetInt(Stellen::FSeite), colourCode(passage), passage.GetInt(Stellen::FAtomvon),
            passage.GetInt(Stellen::FAtombis));
}

void StellenGrid::DeletePassages()
{
    Stellen* table = Passages();
    if (IsEmpty() || !table)
        return;
    WaitCursor wait;
    std::vector<const Record*> records = SelectedRecords();
    // Records are removed from the last selected row upwards.
    std::reverse(records.begin(), records.end());
    table->BeginUpdate();
    for (const Record* record : records) {
        // The mark is removed before its record, because removeMark reads the record's page,
        // colour and atoms.
        if (m_kind == Stellen::MarkKind)
            removeMark(*record);
        table->RemoveRecord(const_cast<Record*>(record));
    }
    table->EndUpdate();
    emit passagesChanged(PassagesDeleted);
}

void StellenGrid::PastePassages()
{
    Stellen* table = Passages();
    Stellen* clipboard = m_band.SelectionPassages();
    if (!table || !clipboard || clipboard->Count() == 0)
        return;
    WaitCursor wait;
    if (IsFiltered())
        ClearFilter();
    table->BeginUpdate();
    for (Record* record = clipboard->GetFirstFilterRec(Stellen::FSeite); record; record = clipboard->GetNextFilterRec()) {
        std::unique_ptr<Record> copy = ClonePassageByName(*record, *table);
        // The raw pointer is taken first because AddRecord receives the unique_ptr itself; the
        // pointer is used only after a successful add.
        const Record* added = copy.get();
        // The first record the table refuses ends the paste, and the rows added so far stay.
        if (!table->AddRecord(copy))
            break;
        if (m_kind == Stellen::MarkKind)
            insertMark(*added);
    }
    table->EndUpdate();
    // New marks appear on the pages like recoloured ones.
    emit passagesChanged(PassagesDeleted);
}

void StellenGrid::SelectAllRows()
{
    if (!IsEmpty())
        selectAll();
}

}
