/*
 * Builds the full-text search panel of a volume window as three NavBar groups (expression and
 * word-form list, filter options, hit list) and runs each search through a HitSearchRun the frame
 * owns. StartSearch reads the controls into a SearchRequest and run options, empties the volume's
 * search passages and starts the run; the run's signals come back to started (whether the search
 * could begin), addHits (each batch turned into rows of the hit grid) and finished (status,
 * word-form list, pending close). The hit count, first-row flag, start-failure flag and passage
 * maker are reset at each start and shared by these callbacks. Busy() blocks a second search, and
 * MayClose with closeAllowed lets the window wait for a cancelled run.
 */
#include "windows/SearchFrame.h"

#include "annotations/HitPassages.h"
#include "annotations/Makros.h"
#include "annotations/Marking.h"
#include "annotations/Stellen.h"
#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "app/Lookup.h"
#include "app/Prompts.h"
#include "app/Cp1252.h"
#include "search/IDs.h"
#include "volume/Band.h"
#include "windows/EditMRU.h"
#include "windows/MDBGrid.h"
#include "windows/NavBar.h"
#include "windows/StellenFrame.h"
#include "windows/StellenGrid.h"
#include "windows/WidgetUtil.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace folianto {

namespace {

// The index limits a volume to this many pages.
constexpr int LastSearchPage = 325000;

}

// A word form at the left of its row and its count right-aligned in a column
// of its own, as wide as the widest count: a long form is cut rather than
// pushing its count out of line.
class FormCountDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // finished sets this to the largest count, so every row reserves the same count column and the
    // counts line up at the right.
    void setWidestCount(const QString& count) { m_widestCount = count; }

    // The style draws background, selection and focus with the text cleared; the form and count
    // are then drawn by hand inside the style's text rectangle, less one space at the right. With
    // a widest count "1234" and a text rectangle 200 px wide, the count takes the advance of
    // "1234" at the right and the form gets the rest less two spaces, elided at its end.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        const QString form = item.text;
        // Cleared so that the style's own text drawing leaves the row empty for the two texts
        // below.
        item.text.clear();
        const QWidget* widget = item.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        const int margin = item.fontMetrics.horizontalAdvance(QLatin1Char(' '));
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).adjusted(0, 0, -margin, 0);
        const int countWidth = item.fontMetrics.horizontalAdvance(m_widestCount);
        const int gap = item.fontMetrics.horizontalAdvance(QStringLiteral("  "));
        const QRect countRect(text.right() - countWidth + 1, text.top(), countWidth, text.height());
        // On a row narrower than count plus gap the form gets no width at all rather than a
        // negative one.
        const QRect formRect(text.left(), text.top(), std::max(0, text.width() - countWidth - gap), text.height());
        // Pen follows the enabled and selected state, as the style's own item text would.
        const QPalette::ColorGroup group = item.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        painter->save();
        painter->setPen(item.palette.color(
            group, item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(formRect, Qt::AlignLeft | Qt::AlignVCenter,
            item.fontMetrics.elidedText(form, Qt::ElideRight, formRect.width()));
        painter->drawText(countRect, Qt::AlignRight | Qt::AlignVCenter, index.data(SearchFrame::FormCountRole).toString());
        painter->restore();
    }

private:
    QString m_widestCount;
};


SearchFrame::SearchFrame(Band& band, Globals& globals, Prompts& prompts, QWidget* parent)
    : QWidget(parent)
    , m_band(band)
    , m_globals(globals)
    , m_prompts(prompts)
    , m_run(new HitSearchRun(this))
{
    setObjectName(QStringLiteral("SearchFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navBar = new NavBar(this);
    layout->addWidget(m_navBar);

    // "Volltextsuche"
    auto* searchBox = new QWidget(this);
    auto* searchLayout = new QGridLayout(searchBox);
    // The expression box draws its recent entries from the user's data, shared beyond this window.
    m_expression = new EditMRU(m_globals.UserData().MRU(), searchBox);
    m_expression->setObjectName(QStringLiteral("SuchausdruckEdit"));
    SetAccessibleName(m_expression, QStringLiteral("Suchausdruck"));
    searchLayout->addWidget(m_expression, 0, 0, 1, 2);
    m_searchButton = new QPushButton(QStringLiteral("S&uchen"), searchBox);
    m_searchButton->setObjectName(QStringLiteral("SuchenButton"));
    m_searchButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("&Abbrechen"), searchBox);
    m_cancelButton->setObjectName(QStringLiteral("SuchenAbbrechenButton"));
    // Enabled only while a search runs; setBusy switches it.
    m_cancelButton->setEnabled(false);
    searchLayout->addWidget(m_searchButton, 1, 0);
    searchLayout->addWidget(m_cancelButton, 1, 1);
    m_gauge = new QProgressBar(searchBox);
    m_gauge->setObjectName(QStringLiteral("SuchenGauge"));
    m_gauge->setTextVisible(false);
    m_gauge->hide();
    m_status = new QLabel(searchBox);
    m_status->setObjectName(QStringLiteral("SuchenStatusLabel"));
    searchLayout->addWidget(m_gauge, 2, 0, 1, 2);
    searchLayout->addWidget(m_status, 3, 0, 1, 2);
    m_wordList = new QCheckBox(QStringLiteral("Wortliste aufbauen"), searchBox);
    m_wordList->setObjectName(QStringLiteral("WortlisteCheckBox"));
    m_wordList->setToolTip(QStringLiteral("Wortformen des ersten Wortes des Suchausdrucks"));
    searchLayout->addWidget(m_wordList, 4, 0, 1, 2);
    m_forms = new QListWidget(searchBox);
    m_forms->setObjectName(QStringLiteral("WortlisteComboBox"));
    m_forms->setAccessibleName(QStringLiteral("Wortformen"));
    m_forms->setToolTip(QStringLiteral("Wortformen, kopieren mit rechts"));
    m_forms->setMaximumHeight(90);
    m_forms->setEnabled(false);
    // Parented to the list, so it lives exactly as long as the list that uses it.
    m_formsDelegate = new FormCountDelegate(m_forms);
    m_forms->setItemDelegate(m_formsDelegate);
    searchLayout->addWidget(m_forms, 5, 0, 1, 2);
    m_goTo = new QPushButton(QStringLiteral("Gehe zu"), searchBox);
    m_goTo->setObjectName(QStringLiteral("WortlisteGeheZuButton"));
    m_goTo->setToolTip(QStringLiteral("Spezielle Wortform suchen"));
    m_goTo->setEnabled(false);
    searchLayout->addWidget(m_goTo, 6, 1);
    const int searchGroup = m_navBar->addGroup(QStringLiteral("Volltextsuche"));
    m_navBar->setGroupWidget(searchGroup, searchBox, false);

    // "Filter und Optionen"
    auto* optionsBox = new QWidget(this);
    auto* options = new QFormLayout(optionsBox);
    m_phonetic = new QCheckBox(QStringLiteral("&Schreibweisentolerant"), optionsBox);
    m_phonetic->setObjectName(QStringLiteral("PhonetischCheckBox"));
    m_phonetic->setToolTip(QStringLiteral("Unscharfe Suche"));
    options->addRow(m_phonetic);
    m_case = new QCheckBox(QStringLiteral("&Groß-/Kleinschreibung"), optionsBox);
    m_case->setObjectName(QStringLiteral("CaseSensitiveCheckBox"));
    m_case->setToolTip(QStringLiteral("Groß-/Kleinschreibung des Anfangsbuchstabens"));
    options->addRow(m_case);
    m_maxHits = new QComboBox(optionsBox);
    m_maxHits->setObjectName(QStringLiteral("MerkerAnzahlComboBox"));
    for (const char* choice : { "10", "25", "50", "100", "250", "500", "1000", "2500", "5000" })
        m_maxHits->addItem(QString::fromLatin1(choice));
    // The last choice, 5000, is the default.
    m_maxHits->setCurrentIndex(m_maxHits->count() - 1);
    options->addRow(QStringLiteral("Max. Fundstellen"), m_maxHits);
    m_distance = new QSpinBox(optionsBox);
    m_distance->setObjectName(QStringLiteral("DeltaWordsEdit"));
    // RunSearch clamps handed-over distances to this same 1..500 range.
    m_distance->setRange(1, 500);
    m_distance->setValue(20);
    options->addRow(QStringLiteral("Max. Wortabstand"), m_distance);
    m_restricted = new QCheckBox(QStringLiteral("Eingeschränkt"), optionsBox);
    m_restricted->setObjectName(QStringLiteral("FilterCheckBox"));
    options->addRow(m_restricted);
    m_kinds = new QComboBox(optionsBox);
    m_kinds->setObjectName(QStringLiteral("FilterComboBox1"));
    options->addRow(QStringLiteral("auf"), m_kinds);
    m_filterExpression = new QLineEdit(optionsBox);
    m_filterExpression->setObjectName(QStringLiteral("FilterAusdruckEdit"));
    options->addRow(QStringLiteral("mit"), m_filterExpression);
    m_subKinds = new QComboBox(optionsBox);
    m_subKinds->setObjectName(QStringLiteral("FilterComboBox2"));
    options->addRow(QStringLiteral("in"), m_subKinds);
    const int optionsGroup = m_navBar->addGroup(QStringLiteral("Filter und Optionen"));
    m_navBar->setGroupWidget(optionsGroup, optionsBox, false);
    m_navBar->setExpanded(optionsGroup, false);

    // "Suchergebnisse"
    m_hits = new StellenFrame(m_band, m_globals, m_prompts, this);
    m_hits->setObjectName(QStringLiteral("FundstellenFrame"));
    m_hits->Setup(Stellen::SuchKind);
    m_hits->Grid()->SetAutoWidth(true);
    const int hitsGroup = m_navBar->addGroup(QStringLiteral("Suchergebnisse"));
    m_navBar->setGroupWidget(hitsGroup, m_hits, true);
    connect(m_hits, &StellenFrame::showPassage, this, &SearchFrame::showPassage);

    // The volume's region kinds for "Eingeschränkt".
    m_ids = std::make_unique<IDs>(false);
    // A volume that is not open contributes no tags.
    m_ids->LoadRegionFile(QString(), m_band.IsOpen() ? m_band.GetTags() : QStringList());
    QStringList kinds;
    m_ids->ListKinds(true, QString(), kinds);
    m_kinds->addItems(kinds);
    m_subKinds->addItem(QStringLiteral(" "));
    // With no region kinds the restriction cannot be checked into effect: StartSearch uses the
    // filter only when this box is both enabled and checked.
    m_restricted->setEnabled(!m_ids->Kinds().isEmpty());
    // Puts the three filter controls into the unchecked state before the toggle is connected.
    restrictionToggled(false);
    connect(m_restricted, &QCheckBox::toggled, this, &SearchFrame::restrictionToggled);
    // Connected after the kinds were added, so the sub-kind list holds only the blank entry until
    // a kind is chosen.
    connect(m_kinds, &QComboBox::currentIndexChanged, this, &SearchFrame::kindChosen);

    // Spelling-tolerant search and case sensitivity exclude each other: turning the first on
    // unchecks and disables the second.
    connect(m_phonetic, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_case->setChecked(false);
        m_case->setEnabled(!on);
    });
    connect(m_wordList, &QCheckBox::toggled, this, [this](bool on) {
        m_forms->setEnabled(on);
        m_goTo->setEnabled(on && m_forms->count() > 0);
    });
    connect(m_goTo, &QPushButton::clicked, this, &SearchFrame::goToForm);
    connect(m_searchButton, &QPushButton::clicked, this, &SearchFrame::StartSearch);
    connect(m_cancelButton, &QPushButton::clicked, this, &SearchFrame::CancelSearch);
    connect(m_expression->lineEdit(), &QLineEdit::returnPressed, this, &SearchFrame::StartSearch);
    connect(m_run, &HitSearchRun::started, this, &SearchFrame::started);
    connect(m_run, &HitSearchRun::hitBatch, this, &SearchFrame::addHits);
    connect(m_run, &HitSearchRun::finished, this, &SearchFrame::finished);
    // Both values are quartered plus one: done 10 of 100 gives 3 of 26. The plus one keeps the
    // maximum above zero when all is 0, since a 0..0 range makes the bar show its busy animation.
    connect(m_run, &HitSearchRun::progress, this, [this](int done, int all) {
        m_gauge->setMaximum(all / 4 + 1);
        m_gauge->setValue(done / 4 + 1);
    });
}

SearchFrame::~SearchFrame()
{
    // Asks the run to stop before the frame's members are torn down.
    m_run->Cancel();
}

void SearchFrame::restrictionToggled(bool on)
{
    m_kinds->setEnabled(on);
    m_filterExpression->setEnabled(on);
    m_subKinds->setEnabled(on);
}

// An index outside the kinds (such as -1 while the combo empties) leaves the base at -1 and a
// single blank sub-kind; otherwise the base returned by ListKinds is what StartSearch pairs with
// the sub-kind index.
void SearchFrame::kindChosen(int index)
{
    m_subKinds->clear();
    QStringList subKinds;
    m_subKindBase = -1;
    if (index >= 0 && index < m_ids->Kinds().size())
        m_subKindBase = m_ids->ListKinds(false, IDs::DisplayText(m_ids->Kinds()[index]), subKinds);
    if (subKinds.isEmpty())
        subKinds << QStringLiteral(" ");
    m_subKinds->addItems(subKinds);
}

// Status label and gauge take turns in the same place; focus moves to the cancel button while
// searching.
void SearchFrame::setBusy(bool busy)
{
    m_status->setVisible(!busy);
    m_gauge->setVisible(busy);
    m_searchButton->setEnabled(!busy);
    m_wordList->setEnabled(!busy);
    m_cancelButton->setEnabled(busy);
    if (busy)
        m_cancelButton->setFocus();
}

void SearchFrame::StartSearch()
{
    if (Busy())
        return;
    // " Gott. " becomes "Gott", written back so the box shows what is searched; an expression that
    // ends up empty is written back but not searched.
    QString text = m_expression->currentText();
    text.remove(QLatin1Char('.'));
    text = text.trimmed();
    m_expression->setEditText(text);
    if (text.isEmpty())
        return;
    // A macro that cannot be expanded is reported; the last results stay.
    const std::optional<QString> expansion = ProcessMacros().ExpandForSearch(text, m_prompts);
    if (!expansion)
        return;
    const QString& expanded = *expansion;
    // A blank sub-kind means no filter expression, so the field is emptied.
    if (m_subKinds->currentText().trimmed().isEmpty())
        m_filterExpression->clear();
    SearchRequest request;
    // The index is searched with Windows-1252 bytes, not Unicode text.
    request.expression = ToCp1252(expanded);
    // The whole page range of the volume; the page selection passed to Start below can narrow it.
    request.firstPage = 1;
    request.lastPage = LastSearchPage;
    request.distance = m_distance->value();
    request.caseSensitive = m_case->isChecked();
    request.phonetic = m_phonetic->isChecked();
    request.useFilter = m_restricted->isEnabled() && m_restricted->isChecked();
    request.kind = IDs::KindOf(0, m_kinds->currentIndex());
    request.filterExpression = ToCp1252(m_filterExpression->text());
    request.filterKind = IDs::KindOf(m_subKindBase, m_subKinds->currentIndex());
    // Old hits go before the run starts; addHits fills the table anew.
    if (Stellen* table = m_band.Passages(Stellen::SuchKind))
        table->Clear();
    // The form list is emptied only when forms are collected; otherwise the last search's forms
    // stay.
    if (m_wordList->isChecked())
        m_forms->clear();
    m_hitCount = 0;
    m_firstShown = false;
    m_startFailed = false;
    m_passageMaker.reset();
    HitSearchRun::Options options;
    options.maxHits = MaxHitsFromChoice(m_maxHits->currentText());
    options.collectForms = m_wordList->isChecked();
    // A copy of the volume's selection is handed to the run, which then does not share the
    // volume's own object.
    std::optional<Fundstellen> selection;
    if (Fundstellen* pages = m_band.Selection())
        selection = *pages;
    setBusy(true);
    // An empty range shows the busy animation until the first progress report.
    m_gauge->setRange(0, 0);
    m_run->Start(m_band.SearchIndex(), request, std::move(selection), options);
    emit searchStarted(request.expression, request.caseSensitive, request.phonetic);
}

void SearchFrame::started(int code)
{
    // Only an expression whose search actually started is committed to the recent entries.
    if (code == SearchReady) {
        m_expression->Commit();
        return;
    }
    // A search that did not start has no count to show.
    m_startFailed = true;
    if (code == SearchSyntaxError)
        m_prompts.ShowProblem(Lookup("fehler_im_ausdruck", QStringLiteral("Fehler im Ausdruck.")));
    else if (code == SearchNoIndex)
        m_prompts.ShowProblem(Lookup("index_liegt_nicht_vor", QStringLiteral("Index liegt nicht vor.")));
    else
        m_prompts.ShowProblem(Lookup("fehler", QStringLiteral("Fehler.")));
}

void SearchFrame::addHits(const HitBatch& hits, int)
{
    Stellen* table = m_band.Passages(Stellen::SuchKind);
    PassageVolume* volume = m_band.PassageSource();
    ConvPos* context = m_band.PositionConverter();
    // Without table, source or converter the batch is dropped and its hits are not counted.
    if (!table || !volume || !context)
        return;
    StellenGrid* grid = m_hits->Grid();
    // Adding rows resets the grid's model, which forgets its current row:
    // the hit the reader is looking at stays the chosen row.
    const int chosenRow = grid->CurrentRow();
    // Made anew should the volume hand out other objects than for the last batch.
    if (!m_passageMaker || !m_passageMaker->Serves(*volume, *context))
        m_passageMaker = std::make_unique<HitPassages>(*volume, *context);
    table->BeginUpdate();
    PassageValues values;
    for (const SearchHit& hit : hits) {
        // Counted before the passage is made, so the status shows all hits found, listed or not.
        ++m_hitCount;
        // A hit whose place cannot be found is counted but not listed.
        if (m_passageMaker->Make(hit.page, hit.wordNumber, values))
            table->AddPassage(values);
    }
    table->EndUpdate();
    // Rows count from 1; 0 means no row was chosen, and then nothing is restored.
    if (chosenRow > 0 && grid->CurrentRow() != chosenRow)
        grid->SetCurrentRow(chosenRow);
    m_status->setText(LookupFormat("x_fundstellen", QStringLiteral("%1 Fundstellen"), m_hitCount));
    // The first batch with a listed row selects row 1 and shows its passage; later batches leave
    // the reader's row alone.
    if (!m_firstShown && grid->Model().RecordCount() > 0) {
        m_firstShown = true;
        grid->SetCurrentRow(1);
        // Focus is taken only when the grid can hold it and is visible, so a collapsed panel does
        // not take it.
        if (grid->focusPolicy() != Qt::NoFocus && grid->isVisible())
            grid->setFocus();
        if (Record* first = grid->RecordAt(1))
            emit showPassage(2, false, first->GetInt(Stellen::FAtomvon), first->GetInt(Stellen::FAtombis),
                first->GetInt(Stellen::FSeite));
    }
    // The row handed over is the hit's number (1 for the first hit).
    if (m_rowWanted > 0 && grid->Model().RecordCount() >= m_rowWanted) {
        // Cleared once used; finished clears it too, so a row beyond the last hit is never
        // selected.
        grid->SetCurrentRow(m_rowWanted);
        m_rowWanted = 0;
    }
}

void SearchFrame::finished(const HitListOutcome& outcome)
{
    // The maker holds references into the volume and is kept only for the batches of one run.
    m_passageMaker.reset();
    setBusy(false);
    m_gauge->setRange(0, 1);
    // A search that never started shows an empty status instead of the outcome's text.
    if (m_startFailed)
        m_status->clear();
    else
        m_status->setText(outcome.cancelled ? outcome.status + QStringLiteral(" (abgebrochen)") : outcome.status);
    if (outcome.internalError)
        m_prompts.ShowProblem(Lookup("interner_fehler_suche", QStringLiteral("Interner Fehler bei der Suche.")));
    if (outcome.wordListFull)
        m_prompts.ShowNote(Lookup("wortliste_voll", QStringLiteral("Wortliste voll.")));
    if (m_wordList->isChecked()) {
        m_forms->clear();
        int most = 0;
        // The list is rebuilt from the run's forms; the largest count sets the count column, so
        // counts 3, 120 and 45 give a column as wide as "120".
        for (const auto& [form, count] : m_run->Forms().Forms()) {
            auto* item = new QListWidgetItem(FromCp1252(form), m_forms);
            item->setData(FormCountRole, count);
            most = std::max(most, count);
        }
        m_formsDelegate->setWidestCount(QString::number(most));
        if (m_forms->count() > 0)
            m_forms->setCurrentRow(0);
        m_goTo->setEnabled(m_forms->count() > 0);
    }
    m_rowWanted = 0;
    emit searchFinished(outcome.hits);
    // The window was to close while the search ran: now it may.
    if (m_closeWanted) {
        m_closeWanted = false;
        emit closeAllowed();
    }
}

// Searches the chosen form as it is: word list and spelling tolerance are turned off, which also
// re-enables the case box through its toggle handler.
void SearchFrame::goToForm()
{
    QListWidgetItem* item = m_forms->currentItem();
    if (!item)
        return;
    m_expression->setEditText(item->text());
    m_wordList->setChecked(false);
    m_phonetic->setChecked(false);
    StartSearch();
}

void SearchFrame::CancelSearch()
{
    m_run->Cancel();
}

// While a search runs the request is dropped without touching any control. Case sensitivity is set
// only for a non-phonetic search, as the phonetic toggle would force; a negative row becomes 0,
// meaning none.
void SearchFrame::RunSearch(const QString& expression, bool phonetic, bool caseSensitive, int distance, int row)
{
    if (Busy())
        return;
    m_expression->setEditText(expression);
    m_phonetic->setChecked(phonetic);
    m_case->setChecked(caseSensitive && !phonetic);
    m_distance->setValue(std::clamp(distance, 1, 500));
    m_rowWanted = std::max(0, row);
    StartSearch();
}

// A true result means closing may go ahead now; on false, finished emits closeAllowed once the
// cancelled run reports its end.
bool SearchFrame::MayClose()
{
    if (!Busy())
        return true;
    m_run->Cancel();
    m_closeWanted = true;
    return false;
}

}
