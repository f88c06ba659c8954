/*
 * Runs a filter dialog with two tabs: a mask of three condition lines (column, operator, one or
 * two values, "oder leer") joined by or/and choices, and a free-text query. FilterDialog resets a
 * process-wide remembered state when the column key differs, then builds the form, which creates
 * its controls, restores them from that memory and enables the lines. On OK the free-text page is
 * converted through FreeFilterText and ToCp1252. The mask page checks each used line with
 * BuildFilterCondition, then joins the lines with BuildFilterExpression and copies the result into
 * the free text. When the dialog finishes, its controls are written back to memory unless Löschen
 * reset it.
 */
#include "windows/MDBGridFilterForm.h"

#include "app/Cp1252.h"
#include "app/Prompts.h"
#include "windows/FocusReturn.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace folianto {

namespace {

// What the user last entered, kept for the whole run like the one dialog of
// old; `key` tells which grid it belongs to.
struct Remembered
{
    // Built by KeyOf from the names text and the captions, so a grid with other columns gets a
    // different key, and the memory is discarded for it.
    QString key;
    struct LineState
    {
        // Index in the column combo, where 0 is the empty entry, not a column number.
        int entry = 0; // 0 = no column
        int op = 0;
        QString value, secondValue;
        bool orEmpty = false;
    };
    std::array<LineState, 3> lines;
    // True by default, matching the "und" buttons that BuildControls checks.
    std::array<bool, 2> andAfter { true, true };
    QString freeText;
    int page = 0;
    // Last built expression; Restore copies it into m_result, so it outlives a cancelled opening.
    QByteArray result;
};

Remembered& Memory()
{
    // Function-local static: created on first use, it lives until the program ends and is shared
    // by every dialog.
    static Remembered memory;
    return memory;
}

// Example: names text "A" with captions "Titel" and "Jahr" gives "A;Titel;Jahr". The bytes are
// read as Latin-1.
QString KeyOf(const std::vector<FilterColumn>& columns, const QByteArray& namesText)
{
    QString key = QString::fromLatin1(namesText);
    for (const FilterColumn& column : columns)
        key += QLatin1Char(';') + column.caption;
    return key;
}

bool IsRange(int op)
{
    // Only these two operators take a second value; UpdateLines shows the second edit just for
    // them.
    return op == static_cast<int>(FilterOperator::Between) || op == static_cast<int>(FilterOperator::NotBetween);
}

}

bool MDBGridFilterForm::FilterDialog(QWidget* owner, const std::vector<FilterColumn>& columns,
    const QByteArray& namesText, Prompts* prompts, QByteArray& expression)
{
    Remembered& memory = Memory();
    const QString key = KeyOf(columns, namesText);
    // Combo indices saved for another set of columns would point at the wrong fields, so the
    // memory starts afresh.
    if (memory.key != key) {
        memory = Remembered();
        memory.key = key;
    }
    const FocusReturnOnExit focusBack(owner);
    MDBGridFilterForm dialog(owner, columns, prompts);
    // The finished handler has already saved the controls into memory during exec, before this
    // line runs.
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    if (confirmed)
        expression = dialog.Result();
    return confirmed;
}

MDBGridFilterForm::MDBGridFilterForm(QWidget* owner, std::vector<FilterColumn> columns, Prompts* prompts)
    : QDialog(owner)
    , m_columns(std::move(columns))
    , m_prompts(prompts)
{
    setWindowTitle(QStringLiteral("Filter"));
    BuildControls();
    Restore();
    UpdateLines();
}

MDBGridFilterForm::~MDBGridFilterForm() = default;

void MDBGridFilterForm::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("TN"));
    layout->addWidget(m_pages);

    auto* mask = new QWidget(m_pages);
    auto* grid = new QGridLayout(mask);
    const QStringList suffix = { QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2") };
    for (int k = 0; k < 3; ++k) {
        Line& line = m_lines[static_cast<size_t>(k)];
        line.field = new QComboBox(mask);
        line.field->setObjectName(QStringLiteral("FieldCB") + suffix[k]);
        line.field->setToolTip(QStringLiteral("Spalte"));
        // The empty entry carries -1 to mark an unused line; UpdateLines, FieldChosen and Confirm
        // test for data ≥ 0.
        line.field->addItem(QString(), -1);
        // Each entry carries the number of its column: the page-number column
        // is not offered, so entries and columns need not stand in step.
        for (size_t c = 0; c < m_columns.size(); ++c)
            line.field->addItem(m_columns[c].caption, static_cast<int>(c));
        line.field->setMaxVisibleItems(std::max(10, line.field->count()));
        line.op = new QComboBox(mask);
        line.op->setObjectName(QStringLiteral("OpCB") + suffix[k]);
        line.op->setToolTip(QStringLiteral("Vergleichsoperator"));
        line.op->setMaxVisibleItems(10);
        // An operator's combo index equals its FilterOperator value; Restore, FieldChosen and
        // Confirm rely on that cast.
        for (int op = 0; op < FilterOperatorCount; ++op)
            line.op->addItem(FilterOperatorText(static_cast<FilterOperator>(op)));
        line.value = new QLineEdit(mask);
        line.value->setObjectName(QStringLiteral("Edit") + suffix[k]);
        line.value->setToolTip(QStringLiteral("Vergleichswert oder -muster"));
        line.andLabel = new QLabel(QStringLiteral("und"), mask);
        line.secondValue = new QLineEdit(mask);
        line.secondValue->setObjectName(QStringLiteral("Edit") + suffix[k] + QStringLiteral("a"));
        line.secondValue->setToolTip(QStringLiteral("Vergleichswert oder -muster"));
        line.orEmpty = new QCheckBox(QStringLiteral("oder leer"), mask);
        line.orEmpty->setObjectName(QStringLiteral("Leer") + suffix[k]);
        // Condition lines take grid rows 0, 2 and 4; the join choices fill rows 1 and 3 between
        // them.
        const int row = k * 2;
        grid->addWidget(line.field, row, 0);
        grid->addWidget(line.op, row, 1);
        grid->addWidget(line.value, row, 2);
        grid->addWidget(line.andLabel, row, 3);
        grid->addWidget(line.secondValue, row, 4);
        grid->addWidget(line.orEmpty, row, 5);
        // activated fires only on the user's choice, not on setCurrentIndex in Restore, so
        // restored operators are not overwritten with defaults.
        connect(line.field, &QComboBox::activated, this, [this, k] { FieldChosen(k); });
        // currentIndexChanged also fires on changes made in code, such as by Restore and
        // FieldChosen, so the second value always follows the operator.
        connect(line.op, &QComboBox::currentIndexChanged, this, [this] { UpdateLines(); });
    }
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(4, 1);
    const auto joinRow = [this, mask, grid](int row, QRadioButton*& orButton, QRadioButton*& andButton, const QString& n) {
        auto* box = new QWidget(mask);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        orButton = new QRadioButton(QStringLiteral("oder"), box);
        orButton->setObjectName(QStringLiteral("ORB") + n);
        andButton = new QRadioButton(QStringLiteral("und"), box);
        andButton->setObjectName(QStringLiteral("URB") + n);
        for (QRadioButton* b : { orButton, andButton })
            b->setToolTip(QStringLiteral("Verknüpfung der Vergleiche"));
        // Each join row has its own group, so "oder" and "und" exclude each other within a row but
        // not across the two rows.
        auto* group = new QButtonGroup(box);
        group->addButton(orButton);
        group->addButton(andButton);
        andButton->setChecked(true);
        h->addWidget(orButton);
        h->addWidget(andButton);
        h->addStretch();
        grid->addWidget(box, row, 0, 1, 6);
    };
    joinRow(1, m_or0, m_and0, QStringLiteral("0"));
    joinRow(3, m_or1, m_and1, QStringLiteral("1"));
    // The empty last row takes the extra height, which keeps the lines at the top.
    grid->setRowStretch(5, 1);
    m_pages->addTab(mask, QStringLiteral("&Maskenorientierte Eingabe"));

    m_freeText = new QPlainTextEdit(m_pages);
    m_freeText->setObjectName(QStringLiteral("FreierText"));
    m_freeText->setToolTip(QStringLiteral("Freie Abfrage, siehe Hilfe (F1)"));
    m_pages->addTab(m_freeText, QStringLiteral("&Freie Eingabe"));

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setToolTip(QStringLiteral("Filter wie definiert setzen"));
    m_ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->setToolTip(QStringLiteral("Zurück"));
    m_clear = buttons->addButton(QStringLiteral("&Löschen"), QDialogButtonBox::ResetRole);
    m_clear->setObjectName(QStringLiteral("LoeschenButton"));
    m_clear->setToolTip(QStringLiteral("Keinen Filter setzen"));
    layout->addWidget(buttons);
    connect(m_ok, &QPushButton::clicked, this, &MDBGridFilterForm::Confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_clear, &QPushButton::clicked, this, &MDBGridFilterForm::ClearFilter);
    // finished fires on accept and on reject, so cancelled entries are remembered too; ClearFilter
    // sets m_cleared to keep the fresh memory it made.
    connect(this, &QDialog::finished, this, [this] {
        if (!m_cleared)
            Remember();
    });
    setMinimumSize(587, 242);
    resize(minimumSizeHint().expandedTo(QSize(587, 242)));
}

void MDBGridFilterForm::Restore()
{
    const Remembered& memory = Memory();
    for (size_t k = 0; k < m_lines.size(); ++k) {
        const Remembered::LineState& state = memory.lines[k];
        Line& line = m_lines[k];
        // Clamped so that a saved index beyond the combo's entries cannot be set.
        line.field->setCurrentIndex(std::clamp(state.entry, 0, line.field->count() - 1));
        line.op->setCurrentIndex(std::clamp(state.op, 0, FilterOperatorCount - 1));
        line.value->setText(state.value);
        line.secondValue->setText(state.secondValue);
        line.orEmpty->setChecked(state.orEmpty);
    }
    (memory.andAfter[0] ? m_and0 : m_or0)->setChecked(true);
    (memory.andAfter[1] ? m_and1 : m_or1)->setChecked(true);
    m_freeText->setPlainText(memory.freeText);
    // Page 0 is the mask and page 1 the free text.
    m_pages->setCurrentIndex(memory.page);
    m_result = memory.result;
}

void MDBGridFilterForm::Remember()
{
    Remembered& memory = Memory();
    for (size_t k = 0; k < m_lines.size(); ++k) {
        const Line& line = m_lines[k];
        memory.lines[k] = { line.field->currentIndex(), line.op->currentIndex(), line.value->text(),
            line.secondValue->text(), line.orEmpty->isChecked() };
    }
    memory.andAfter = { m_and0->isChecked(), m_and1->isChecked() };
    memory.freeText = m_freeText->toPlainText();
    memory.page = m_pages->currentIndex();
    memory.result = m_result;
}

void MDBGridFilterForm::UpdateLines()
{
    for (Line& line : m_lines) {
        const bool range = IsRange(line.op->currentIndex());
        line.andLabel->setVisible(range);
        line.secondValue->setVisible(range);
        const bool used = line.field->currentData().toInt() >= 0;
        // An unused line loses its values, so Remember does not keep stale text for it.
        if (!used) {
            line.value->clear();
            line.secondValue->clear();
            line.orEmpty->setChecked(false);
        }
        line.op->setEnabled(used);
        line.value->setEnabled(used);
        line.secondValue->setEnabled(used);
        line.orEmpty->setEnabled(used);
    }
}

void MDBGridFilterForm::FieldChosen(int k)
{
    Line& line = m_lines[static_cast<size_t>(k)];
    const int column = line.field->currentData().toInt();
    const bool dates = column >= 0 && m_columns[static_cast<size_t>(column)].letter == 'd';
    // Columns whose letter is 'd' start on Between, which shows the second edit; all others start
    // on Contains.
    line.op->setCurrentIndex(static_cast<int>(dates ? FilterOperator::Between : FilterOperator::Contains));
    // Also needed when the operator index did not change, because then currentIndexChanged does
    // not fire.
    UpdateLines();
}

void MDBGridFilterForm::Confirm()
{
    // On the free-text page the mask lines are ignored.
    if (m_pages->currentIndex() == 1) {
        m_result = ToCp1252(FreeFilterText(m_freeText->toPlainText()));
        accept();
        return;
    }
    // Unused lines, with column -1, are passed on as well; the check below skips them.
    std::array<FilterLine, 3> lines;
    for (size_t k = 0; k < m_lines.size(); ++k) {
        const Line& line = m_lines[k];
        lines[k] = { line.field->currentData().toInt(), static_cast<FilterOperator>(line.op->currentIndex()),
            line.value->text(), line.secondValue->text(), line.orEmpty->isChecked() };
    }
    // The lines are built one by one so that a problem points at its field.
    for (size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].column < 0)
            continue;
        const FilterBuild built = BuildFilterCondition(m_columns[static_cast<size_t>(lines[k].column)], lines[k]);
        if (built.problem == FilterBuild::Problem::None)
            continue;
        if (!built.message.isEmpty() && m_prompts)
            m_prompts->ShowProblem(built.message);
        (built.inSecondValue ? m_lines[k].secondValue : m_lines[k].value)->setFocus();
        return;
    }
    const FilterBuild built = BuildFilterExpression(m_columns, lines, { m_and0->isChecked(), m_and1->isChecked() });
    m_result = built.expression;
    // The free text mirrors the built expression, and Remember stores it for the next opening.
    m_freeText->setPlainText(FromCp1252(m_result));
    accept();
}

void MDBGridFilterForm::ClearFilter()
{
    m_result.clear();
    m_cleared = true;
    // The next opening starts afresh.
    Memory() = Remembered();
    accept();
}

}
