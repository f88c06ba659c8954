/*
 * Builds and runs the modal dialog that lists, adds, edits, deletes and switches on or off the
 * colour filters held in a FarbFilters object. The list is first read from the registry. Row i of
 * the tree always shows filter i, and every button changes the FarbFilters object and its row
 * together, so the indices given to SetActive, EditFilter and Remove stay valid. New and edited
 * filters come from editFilter, a smaller modal dialog that only closes with OK once its
 * expression compiles. After the main dialog ends, the changes are saved when it was accepted and
 * invalidated when it was cancelled, and only when something changed.
 */
#include "windows/FarbFilterForm.h"

#include "app/Colours.h"
#include "app/Cp1252.h"
#include "app/Lookup.h"
#include "app/Prompts.h"
#include "search/FarbFilters.h"
#include "search/WordList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace folianto {

namespace {

// Clamps the index into 0..PaletteSize-1 before the table lookup, so a stored colour of -1 shows
// entry 0 and one of PaletteSize or more shows the last entry.
QColor paletteColour(int index)
{
    return ToQColor(DefaultTextColours[static_cast<std::size_t>(std::clamp(index, 0, FarbFilters::PaletteSize - 1))]);
}

// The editable part of one filter, passed into editFilter and written back by it. The expression
// is held as the ToCp1252 bytes that FarbFilters stores.
struct FilterValues
{
    QByteArray expression;
    bool phonetic = false;
    bool caseSensitive = false;
    int colour = FarbFilters::DefaultColour;
};

// Returns true only after OK with an expression that compiles to a non-empty pattern list. On
// cancel, `values` is left exactly as it came in, so callers can reuse it.
bool editFilter(QWidget* owner, const QString& caption, FilterValues& values, Prompts& prompts)
{
    QDialog dialog(owner);
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Diese Wörter oder Ausdrücke in der ausgewählten Farbe anzeigen:"), &dialog));
    auto* expression = new QLineEdit(FromCp1252(values.expression), &dialog);
    expression->setObjectName(QStringLiteral("AusdruckEdit"));
    layout->addWidget(expression);
    layout->addWidget(new QLabel(QStringLiteral("Beispiel: köln* cologne*"), &dialog));
    auto* phonetic = new QCheckBox(QStringLiteral("Schreibweisentolerant"), &dialog);
    phonetic->setChecked(values.phonetic);
    auto* caseSensitive = new QCheckBox(QStringLiteral("Groß-/Kleinschreibung beachten"), &dialog);
    caseSensitive->setChecked(values.caseSensitive);
    layout->addWidget(phonetic);
    layout->addWidget(caseSensitive);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(new QLabel(QStringLiteral("Farbe"), &dialog));
    auto* colours = new QComboBox(&dialog);
    colours->setObjectName(QStringLiteral("FarbeCB"));
    // Matches the 48x14 swatches drawn below, so the icons are not scaled.
    colours->setIconSize(QSize(48, 14));
    for (int index = 0; index < FarbFilters::PaletteSize; ++index) {
        QPixmap swatch(48, 14);
        swatch.fill(paletteColour(index));
        QPainter outline(&swatch);
        outline.setPen(Qt::black);
        // With a 1-pixel pen the outline reaches the last pixel column and row, framing the whole
        // 48x14 swatch.
        outline.drawRect(0, 0, 47, 13);
        outline.end();
        colours->addItem(QIcon(swatch), QString(), index);
    }
    // A stored colour outside the palette selects the nearest valid swatch instead of leaving the
    // combo with no selection.
    colours->setCurrentIndex(std::clamp(values.colour, 0, FarbFilters::PaletteSize - 1));
    colourRow->addWidget(colours, 1);
    layout->addLayout(colourRow);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    // The OK handler validates before it accepts. On an invalid or empty expression it shows the
    // problem and returns, so the dialog stays open for correction. The by-reference captures are
    // only used while exec runs.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        const QByteArray text = ToCp1252(expression->text().trimmed());
        const std::optional<WordPatternList> list =
            CompileWordList(text, caseSensitive->isChecked(), phonetic->isChecked(), false);
        if (!list || list->empty()) {
            prompts.ShowProblem(Lookup("ungueltiger_suchausdruck", QStringLiteral("Ungültiger Suchausdruck.")));
            return;
        }
        dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Converts the text the same way the validation did, so the stored expression is the one that
    // was compiled.
    values.expression = ToCp1252(expression->text().trimmed());
    values.phonetic = phonetic->isChecked();
    values.caseSensitive = caseSensitive->isChecked();
    values.colour = colours->currentIndex();
    return true;
}

// Writes one filter into a row: the check box in column 0, the expression, an "X" or a blank for
// the two options, and a sample word in the filter's colour. setCheckState fires itemChanged,
// which is why callers set `filling` around it.
void fillLine(QTreeWidgetItem& line, const FarbFilter& filter)
{
    line.setCheckState(0, filter.Active ? Qt::Checked : Qt::Unchecked);
    line.setText(1, FromCp1252(filter.Expression));
    line.setText(2, filter.Phonetic ? QStringLiteral("X") : QStringLiteral(" "));
    line.setText(3, filter.CaseSensitive ? QStringLiteral("X") : QStringLiteral(" "));
    line.setText(4, QStringLiteral("Muster"));
    line.setForeground(4, paletteColour(filter.ColorIndex));
}

}

bool EditColourFilters(QWidget* owner, FarbFilters& filters, TQ4Registry& registry, Prompts& prompts)
{
    // Reads the stored filters first, so the list starts from the saved state and not from edits
    // that an earlier cancel left in memory.
    filters.Load(registry);
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("FarbFilterForm"));
    dialog.setWindowTitle(QStringLiteral("Farbfilter"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QTreeWidget(&dialog);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setHeaderLabels({ QStringLiteral("Aktiv"), QStringLiteral("Suchausdruck"), QStringLiteral("Tolerant"),
        QStringLiteral("Groß-/Klein"), QStringLiteral("Farbe") });
    // `changed` records any modification and decides the save or invalidate at the end. `filling`
    // marks rows being written by code, so their itemChanged signals are ignored.
    bool changed = false;
    bool filling = true;
    // Rows are created in filter order, which sets up the invariant that row index equals filter
    // index.
    for (int n = 0; n < filters.Count(); ++n)
        fillLine(*new QTreeWidgetItem(list), filters.At(n));
    filling = false;
    list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(list, 1);
    auto* row = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("&Neu ..."), &dialog);
    auto* edit = new QPushButton(QStringLiteral("&Bearbeiten"), &dialog);
    auto* remove = new QPushButton(QStringLiteral("&Löschen"), &dialog);
    row->addWidget(add);
    row->addWidget(edit);
    row->addWidget(remove);
    row->addStretch(1);
    layout->addLayout(row);
    // Only a user click on the check box in column 0 counts. Text and colour updates from fillLine
    // are filtered out by `filling`.
    QObject::connect(list, &QTreeWidget::itemChanged, &dialog, [&](QTreeWidgetItem* line, int column) {
        if (filling || column != 0)
            return;
        filters.SetActive(list->indexOfTopLevelItem(line), line->checkState(0) == Qt::Checked);
        changed = true;
    });
    QObject::connect(add, &QPushButton::clicked, &dialog, [&] {
        FilterValues values;
        if (!editFilter(&dialog, QStringLiteral("Neuen Farbfilter definieren"), values, prompts))
            return;
        // AddFilter reports the index of the new filter, and the row is filled from that entry.
        const int index = filters.AddFilter(true, values.expression, values.phonetic, values.caseSensitive, values.colour);
        filling = true;
        fillLine(*new QTreeWidgetItem(list), filters.At(index));
        filling = false;
        changed = true;
    });
    // Shared by the button and by double-click. It acts on the current item, and with none it does
    // nothing.
    const auto editCurrent = [&] {
        QTreeWidgetItem* line = list->currentItem();
        const int index = line ? list->indexOfTopLevelItem(line) : -1;
        if (index < 0)
            return;
        const FarbFilter& filter = filters.At(index);
        // The values are in FilterValues' field order: expression, phonetic, case, colour.
        FilterValues values { filter.Expression, filter.Phonetic, filter.CaseSensitive, filter.ColorIndex };
        if (!editFilter(&dialog, QStringLiteral("Farbfilter bearbeiten"), values, prompts))
            return;
        filters.EditFilter(index, values.expression, values.phonetic, values.caseSensitive, values.colour);
        filling = true;
        fillLine(*line, filters.At(index));
        filling = false;
        changed = true;
    };
    QObject::connect(edit, &QPushButton::clicked, &dialog, editCurrent);
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dialog, editCurrent);
    QObject::connect(remove, &QPushButton::clicked, &dialog, [&] {
        // Walks backwards so that removing a row does not move the rows still to be checked. With
        // rows 1 and 3 selected, 3 is removed first. A forward walk would turn the old row 3 into
        // row 2 before it was reached.
        for (int index = list->topLevelItemCount() - 1; index >= 0; --index) {
            if (list->topLevelItem(index)->isSelected()) {
                filters.Remove(index);
                delete list->takeTopLevelItem(index);
                changed = true;
            }
        }
    });
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(560, 320);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // When nothing changed, neither Save nor Invalidate is called, so an unchanged cancel leaves
    // the filters untouched.
    if (changed) {
        if (accepted)
            filters.Save(registry);
        else
            filters.Invalidate();
    }
    // Reports changes even after cancel, since the in-memory filters were still modified and
    // invalidated.
    return changed;
}

}
