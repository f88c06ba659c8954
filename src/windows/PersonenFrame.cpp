/*
 * A persons search panel: a NavBar with one group for the search fields and one for a grid over an
 * owned Personen table. The table loads lazily on a QtConcurrent worker: Search and ShowAll go
 * through ensureLoaded, which parks the step in m_afterLoad until loadFinished reattaches the grid
 * and runs it. A change of scope empties the table and marks it unloaded. During a load it instead
 * sets m_loadRequestedAgain and raises the shared atomic cancel flag, so loadFinished discards the
 * result and loads again. The gauge, the cancel button and the busy cursor belong to a running
 * load.
 */
#include "windows/PersonenFrame.h"

#include "annotations/Personen.h"
#include "annotations/PersonenQuery.h"
#include "app/AskOnce.h"
#include "app/Colours.h"
#include "app/Cp1252.h"
#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "app/Lookup.h"
#include "app/Prompts.h"
#include "app/Util.h"
#include "database/DBException.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "windows/AuswahlForm.h"
#include "windows/MDBExtGrid.h"
#include "windows/MDBGrid.h"
#include "windows/NavBar.h"
#include "windows/WidgetUtil.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace folianto {

namespace {

// These three strings are handed to the grid again on every attachGrid; the column list names the
// table's fields between semicolons.
const QByteArray GridColumns = ";name;kurz;gebdat;gebort;sterbdat;sterbort;band;";
const QByteArray GridAlignment = "llrrlrrlrl";
const QByteArray GridWidths = ";200;200;120;100;150;120;100;150;50;80;";

// Each search edit gets an object name and a clear button.
QLineEdit* namedEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setClearButtonEnabled(true);
    return edit;
}

}

// The table starts empty and unloaded; nothing is read until the first search, so updateCaption
// shows the plain caption.
PersonenFrame::PersonenFrame(Baende& baende, Globals& globals, Prompts& prompts, QWidget* parent)
    : QWidget(parent)
    , m_baende(baende)
    , m_globals(globals)
    , m_prompts(prompts)
    , m_table(std::make_unique<Personen>())
{
    setObjectName(QStringLiteral("SuchePersonenFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navBar = new NavBar(this);
    layout->addWidget(m_navBar);
    m_searchGroup = m_navBar->addGroup(Lookup("suche_personendaten", QStringLiteral("Suche in den Personendaten")));
    // The fields keep a readable width however wide the window is.
    auto* searchArea = new QWidget;
    auto* searchRow = new QHBoxLayout(searchArea);
    searchRow->setContentsMargins(0, 0, 0, 0);
    QWidget* fields = createSearchGroup();
    fields->setMaximumWidth(760);
    searchRow->addWidget(fields, 1);
    searchRow->addStretch(0);
    m_navBar->setGroupWidget(m_searchGroup, searchArea, false);
    m_gridGroup = m_navBar->addGroup(Lookup("personendaten", QStringLiteral("Personendaten")));
    createGrid();
    m_navBar->setGroupWidget(m_gridGroup, m_grid);
    // loadFinished runs only through this signal, which arrives through the event loop once the
    // worker's future is done.
    connect(&m_watcher, &QFutureWatcher<bool>::finished, this, &PersonenFrame::loadFinished);
    updateCaption();
}

// m_table is a member and is freed right after this body, so a running worker is stopped and
// awaited here first; loadFinished will not run for it, which is why the cursor is restored here.
PersonenFrame::~PersonenFrame()
{
    if (m_watcher.isRunning()) {
        // The end of the load is not told any more: the cursor is given back here.
        m_cancel->store(true);
        m_watcher.waitForFinished();
        QApplication::restoreOverrideCursor();
    }
    // The grid widget is a child that the QWidget base deletes only after the members are gone, so
    // it must let go of m_table before the table is freed.
    if (m_grid)
        m_grid->Grid()->DetachTable();
}

QWidget* PersonenFrame::createSearchGroup()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("PersonenSuche"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    m_nameEdit = namedEdit("NameEdit", panel);
    m_kurzEdit = namedEdit("KurzEdit", panel);
    m_gebOrtEdit = namedEdit("GebOrtEdit", panel);
    m_gebVonEdit = namedEdit("GebVonEdit", panel);
    m_gebBisEdit = namedEdit("GebBisEdit", panel);
    m_sterbOrtEdit = namedEdit("SterbOrtEdit", panel);
    m_sterbVonEdit = namedEdit("SterbVonEdit", panel);
    m_sterbBisEdit = namedEdit("SterbBisEdit", panel);
    m_birthday = new QComboBox(panel);
    m_birthday->setObjectName(QStringLiteral("GeburtstagCB"));
    m_deathday = new QComboBox(panel);
    m_deathday->setObjectName(QStringLiteral("TodestagCB"));
    SetAccessibleName(m_birthday, QStringLiteral("Geburtstag"));
    SetAccessibleName(m_deathday, QStringLiteral("Todestag"));
    m_gebBisEdit->setAccessibleName(QStringLiteral("Geburtsdatum bis"));
    m_sterbBisEdit->setAccessibleName(QStringLiteral("Sterbedatum bis"));
    // Both lists get the same entries; the event filter makes Enter in them start a search.
    for (QComboBox* list : { m_birthday, m_deathday }) {
        list->addItems(BirthdayEntries());
        list->setMaxVisibleItems(20);
        list->installEventFilter(this);
    }
    int row = 0;
    // Each row has a label whose buddy is the first widget, so its & shortcut focuses that field.
    // With a second widget the row reads "from … bis …" across columns 1 to 3; a single widget
    // spans all three.
    const auto addRow = [&](const QString& caption, QWidget* first, QWidget* second = nullptr) {
        auto* label = new QLabel(caption, panel);
        label->setBuddy(first);
        grid->addWidget(label, row, 0);
        if (second) {
            grid->addWidget(first, row, 1);
            grid->addWidget(new QLabel(QStringLiteral("bis"), panel), row, 2);
            grid->addWidget(second, row, 3);
        } else {
            grid->addWidget(first, row, 1, 1, 3);
        }
        ++row;
    };
    addRow(QStringLiteral("&Name"), m_nameEdit);
    addRow(QStringLiteral("&Kurzbeschreibung"), m_kurzEdit);
    addRow(QStringLiteral("&Geburtsort"), m_gebOrtEdit);
    addRow(QStringLiteral("Geburtsdatum &von"), m_gebVonEdit, m_gebBisEdit);
    addRow(QStringLiteral("S&terbeort"), m_sterbOrtEdit);
    addRow(QStringLiteral("Sterbedatum v&on"), m_sterbVonEdit, m_sterbBisEdit);
    addRow(QStringLiteral("Ge&burtstag"), m_birthday);
    addRow(QStringLiteral("To&destag"), m_deathday);

    m_searchButton = new QPushButton(QStringLiteral("&Suchen"), panel);
    m_searchButton->setObjectName(QStringLiteral("SuchenButton"));
    m_allButton = new QPushButton(QStringLiteral("&Alle"), panel);
    m_allButton->setObjectName(QStringLiteral("AlleAnzeigenButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_searchButton);
    buttons->addWidget(m_allButton);
    buttons->addStretch(1);
    grid->addLayout(buttons, row++, 0, 1, 4);

    auto* scopeBox = new QGroupBox(QStringLiteral("Suchbereich"), panel);
    auto* scopes = new QHBoxLayout(scopeBox);
    // The third button has no text; the "Auswahl" link placed right after it opens the selection
    // dialog.
    const char* captions[] = { "Meine Bände", "Alle Bände", "" };
    const char* names[] = { "MeineRB", "AlleRB", "AuswahlRB" };
    for (int i = 0; i < 3; ++i) {
        m_scopeButtons[i] = new QRadioButton(QString::fromUtf8(captions[i]), scopeBox);
        m_scopeButtons[i]->setObjectName(QString::fromLatin1(names[i]));
        scopes->addWidget(m_scopeButtons[i]);
        // Scope numbers are 1-based: button i gives scope i + 1, which SetScope maps back through
        // m_scopeButtons[scope - 1].
        connect(m_scopeButtons[i], &QRadioButton::clicked, this, [this, i] { scopeClicked(i + 1); });
    }
    m_auswahlLabel = new QLabel(QStringLiteral("<a href=\"auswahl\">Auswahl</a>"), scopeBox);
    m_auswahlLabel->setObjectName(QStringLiteral("AuswahlLabel"));
    connect(m_auswahlLabel, &QLabel::linkActivated, this, &PersonenFrame::ChooseSelection);
    scopes->addWidget(m_auswahlLabel);
    scopes->addStretch(1);
    grid->addWidget(scopeBox, row++, 0, 1, 4);

    // The gauge and the cancel button stay hidden until ensureLoaded starts a load; loadFinished
    // hides them again.
    m_gauge = new QProgressBar(panel);
    m_gauge->setObjectName(QStringLiteral("PersonenGauge"));
    m_gauge->setTextVisible(false);
    m_gauge->setMaximumHeight(10);
    m_cancelButton = new QPushButton(QStringLiteral("A&bbrechen"), panel);
    m_cancelButton->setObjectName(QStringLiteral("AbbrechenButton"));
    auto* progress = new QHBoxLayout;
    progress->addWidget(m_gauge, 1);
    progress->addWidget(m_cancelButton);
    grid->addLayout(progress, row++, 0, 1, 4);
    m_gauge->hide();
    m_cancelButton->hide();

    connect(m_searchButton, &QPushButton::clicked, this, &PersonenFrame::Search);
    connect(m_allButton, &QPushButton::clicked, this, &PersonenFrame::ShowAll);
    // m_cancel is null before the first load. The button only sets the flag, and the worker's
    // progress callback sees it on its next report.
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        if (m_cancel)
            m_cancel->store(true);
    });
    for (QLineEdit* edit : { m_nameEdit, m_kurzEdit, m_gebOrtEdit, m_gebVonEdit, m_gebBisEdit, m_sterbOrtEdit,
             m_sterbVonEdit, m_sterbBisEdit })
        connect(edit, &QLineEdit::returnPressed, this, &PersonenFrame::Search);
    return panel;
}

void PersonenFrame::createGrid()
{
    m_grid = new MDBExtGrid(m_prompts, &m_globals.UserData(), this);
    m_grid->setObjectName(QStringLiteral("PersonenGrid"));
    m_grid->setAccessibleName(QStringLiteral("Personen"));
    m_grid->Grid()->setAccessibleName(QStringLiteral("Personen"));
    MDBGrid* grid = m_grid->Grid();
    // The volume's title instead of its code.
    grid->Model().SetCellTextHook([this](int, const QByteArray& raw, int field, int) {
        if (field == Personen::BandCode) {
            const Band* band = m_baende.ByCode(FromCp1252(raw));
            return band ? const_cast<Band*>(band)->GetTitle() : QString();
        }
        return FromCp1252(raw);
    });
    const PanelColours colours = UIColours(m_globals.Screen().colourDepth);
    // Rows are tinted by the kind of their volume; a selected row or a missing record keeps the
    // grid's own colours.
    grid->OnCellColour = [this, colours](Record* record, bool selected, QStyleOptionViewItem& option) {
        if (!record || selected)
            return;
        Band* band = m_baende.ByCode(FromCp1252(record->FieldView(Personen::BandCode)));
        if (!band)
            return; // volumes the library does not know keep the grid's background
        const WinColour colour = band->Kind() == Band::KindText ? colours.volumeWithText : colours.otherVolume;
        option.backgroundBrush = QBrush(ToQColor(colour));
    };
    // Enter on a row and a double click both open the person's volume.
    connect(grid, &MDBGrid::rowEntered, this, &PersonenFrame::choose);
    connect(grid, &MDBGrid::rowDoubleClicked, this, &PersonenFrame::choose);
    // A filter set from the grid itself also updates the hit count in the caption.
    connect(grid, &MDBGrid::filterApplied, this, &PersonenFrame::updateCaption);
    attachGrid();
}

// ensureLoaded detaches the table for each load, so the alignment, columns and widths are set
// again here and the grid is refreshed after every load.
void PersonenFrame::attachGrid()
{
    MDBGrid* grid = m_grid->Grid();
    grid->AttachTable(m_table.get());
    grid->SetAlignment(GridAlignment);
    grid->SetColumns(GridColumns);
    grid->SetFieldWidths(GridWidths);
    // The columns share the whole width in the proportions of their widths,
    // so that the last ("Band") is never cut at the grid's edge.
    grid->SetAutoWidth(true);
    grid->Refresh();
}

// This clears the grid's search field, the table's rows and the filter, then repaints. It runs
// before every load and on each change of scope.
void PersonenFrame::emptyTable()
{
    m_grid->SearchField()->clear();
    m_table->Clear();
    m_grid->Grid()->ClearFilter();
    m_grid->Grid()->Refresh();
}

// Only the latest pending step is kept: a second request during a load replaces the first. With
// scope 0 there is nothing to read, so the empty table counts as loaded and the step runs at once.
// std::exchange clears m_afterLoad before the call, so WaitForLoad no longer sees a pending step,
// and the step itself may request a new one.
void PersonenFrame::ensureLoaded(std::function<void()> then)
{
    if (m_loaded) {
        then();
        return;
    }
    m_afterLoad = std::move(then);
    if (m_watcher.isRunning())
        return; // the pending step runs when this load is done
    emptyTable();
    if (m_scope == 0) {
        m_loaded = true;
        updateCaption();
        std::exchange(m_afterLoad, {})();
        return;
    }
    m_navBar->setGroupCaption(m_gridGroup,
        Lookup("personendaten_laden", QStringLiteral("Die Personendaten werden geladen ...")));
    // The worker fills a table no one else reads meanwhile: the grid lets go of it.
    m_grid->Grid()->DetachTable();
    // The sources are worked out here on the calling thread and copied into the worker, so the
    // worker never touches m_baende.
    const std::vector<Personen::Source> sources = Personen::SourcesFor(m_baende, m_scope);
    // A fresh flag for each load, so a cancel meant for an earlier load does not carry over.
    m_cancel = std::make_shared<std::atomic_bool>(false);
    // A range of 0 to 1 at 0 shows an empty gauge until the first progress report arrives.
    m_gauge->setRange(0, 1);
    m_gauge->setValue(0);
    m_gauge->show();
    m_cancelButton->show();
    m_searchButton->setEnabled(false);
    m_allButton->setEnabled(false);
    // Paired with exactly one restore: in loadFinished, or in the destructor when the load
    // outlives the frame.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    Personen* table = m_table.get();
    // The gauge may be deleted before a queued update runs; the QPointer check inside the update
    // then skips it.
    QPointer<QProgressBar> gauge = m_gauge;
    auto cancel = m_cancel;
    m_watcher.setFuture(QtConcurrent::run([table, sources, gauge, cancel]() {
        try {
            // Each progress report is queued to the gauge's thread, not applied from the worker;
            // the callback's return value is the negation of the cancel flag.
            table->LoadPersons(sources, [gauge, cancel](const QString&, int maximum, int position) {
                QMetaObject::invokeMethod(
                    gauge, [gauge, maximum, position] {
                        if (gauge) {
                            gauge->setRange(0, maximum);
                            gauge->setValue(position);
                        }
                    },
                    Qt::QueuedConnection);
                return !cancel->load();
            });
            // A cancelled load also returns true; only an exception gives false, which
            // loadFinished reports as a problem.
            return true;
        } catch (const std::exception&) {
            // A damaged file that breaks the table, or no memory left.
            return false;
        }
    }));
}

// The loop waits for the thread, then processes events so the queued finished signal reaches
// loadFinished. That call may start another load after a change of scope, hence the loop. It is
// bounded at 1000 turns of up to 10 ms of event processing each.
void PersonenFrame::WaitForLoad()
{
    // The end of a load is told through the event loop.
    for (int turn = 0; turn < 1000 && (m_watcher.isRunning() || m_afterLoad); ++turn) {
        m_watcher.waitForFinished();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

void PersonenFrame::loadFinished()
{
    // This undoes what ensureLoaded set up for the load, in the same way whatever the outcome.
    QApplication::restoreOverrideCursor();
    m_gauge->hide();
    m_cancelButton->hide();
    m_searchButton->setEnabled(true);
    m_allButton->setEnabled(true);
    // After a failed load the table is cleared, so the grid shows no rows from it.
    const bool ok = m_watcher.result();
    if (!ok) {
        m_table->Clear();
        m_prompts.ShowProblem(
            Lookup("personendaten_nicht_geladen", QStringLiteral("Die Personendaten konnten nicht geladen werden.")));
    }
    // The grid is reattached in every case, also when the result is thrown away just below.
    attachGrid();
    if (m_loadRequestedAgain) {
        // The scope changed while loading: what was loaded is not wanted.
        m_loadRequestedAgain = false;
        emptyTable();
        m_loaded = false;
        // The pending step is taken out before ensureLoaded, which stores it again and starts a
        // load for the new scope; without a pending step nothing loads until the next search.
        auto then = std::exchange(m_afterLoad, {});
        updateCaption();
        if (then)
            ensureLoaded(std::move(then));
        return;
    }
    m_loaded = true;
    updateCaption();
    if (auto then = std::exchange(m_afterLoad, {}))
        then();
}

void PersonenFrame::Search()
{
    // applySearch runs now when the table is loaded, otherwise once the load is done.
    ensureLoaded([this] { applySearch(); });
}

void PersonenFrame::applySearch()
{
    m_navBar->setExpanded(m_gridGroup, true);
    PersonsQuery query;
    query.name = m_nameEdit->text();
    query.kurz = m_kurzEdit->text();
    query.gebOrt = m_gebOrtEdit->text();
    query.sterbOrt = m_sterbOrtEdit->text();
    query.gebVon = m_gebVonEdit->text();
    query.gebBis = m_gebBisEdit->text();
    query.sterbVon = m_sterbVonEdit->text();
    query.sterbBis = m_sterbBisEdit->text();
    // currentIndex is -1 for a list with no current entry; the query then gets 0.
    query.birthday = std::max(0, m_birthday->currentIndex());
    query.deathday = std::max(0, m_deathday->currentIndex());
    // The build returns the texts to show in the fields, an error text and the filter expression;
    // today's date is passed in for it.
    const PersonsSearch search = BuildPersonsSearch(query, QDate::currentDate());
    const std::pair<QLineEdit*, QString> shown[] = { { m_nameEdit, search.shown.name }, { m_kurzEdit, search.shown.kurz },
        { m_gebOrtEdit, search.shown.gebOrt }, { m_sterbOrtEdit, search.shown.sterbOrt },
        { m_gebVonEdit, search.shown.gebVon }, { m_gebBisEdit, search.shown.gebBis },
        { m_sterbVonEdit, search.shown.sterbVon }, { m_sterbBisEdit, search.shown.sterbBis } };
    // Edits whose text already matches are left untouched; only the changed ones are rewritten.
    for (const auto& [edit, text] : shown) {
        if (edit->text() != text)
            edit->setText(text);
    }
    // The fields are rewritten even when there is an error, but the filter and the current row
    // stay as they were.
    if (!search.error.isEmpty()) {
        m_prompts.ShowProblem(search.error);
        return;
    }
    MDBGrid* grid = m_grid->Grid();
    if (search.expression.isEmpty()) {
        grid->ClearFilter();
    } else {
        // Filtered in the order of the names; an error is shown by the grid.
        grid->SetSortColumn(0);
        grid->ApplyFilter(search.expression);
    }
    // After either branch the grid moves to row 1.
    grid->SetCurrentRow(1, true);
    updateCaption();
}

void PersonenFrame::ShowAll()
{
    ensureLoaded([this] { applyShowAll(); });
}

void PersonenFrame::applyShowAll()
{
    m_navBar->setExpanded(m_gridGroup, true);
    for (QLineEdit* edit : { m_nameEdit, m_kurzEdit, m_gebOrtEdit, m_gebVonEdit, m_gebBisEdit, m_sterbOrtEdit,
             m_sterbVonEdit, m_sterbBisEdit })
        edit->clear();
    m_birthday->setCurrentIndex(0);
    m_deathday->setCurrentIndex(0);
    m_grid->Grid()->ClearFilter();
    m_grid->Grid()->SetCurrentRow(1, true);
    updateCaption();
}

void PersonenFrame::scopeClicked(int scope)
{
    // Before switching to all volumes, AskOnce is called with the key "AlleBaende", the prompts
    // and the user data.
    if (scope == 2)
        AskOnce(m_prompts, m_globals.UserData(), QStringLiteral("AlleBaende"));
    SetScope(scope);
}

void PersonenFrame::ChooseSelection()
{
    // The selection button is checked before the dialog opens and stays checked even when the
    // dialog is cancelled.
    m_scopeButtons[2]->setChecked(true);
    AuswahlForm dialog(m_baende, UIColours(m_globals.Screen().colourDepth), this);
    connect(&dialog, &AuswahlForm::openVolumeAt, this, &PersonenFrame::openVolumeAt);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The marks may have changed even when the scope did not: read anew.
    SetScope(0);
    // SetScope(0) makes this call a change even when the scope already was 3; during a load both
    // calls only request a reload.
    SetScope(3);
}

// Scope 0 checks no button, and only 1 to 3 touch a button. An unchanged scope returns after
// checking its button. During a load the table is left to the worker: the reload flag and the
// cancel flag make loadFinished empty it.
void PersonenFrame::SetScope(int scope)
{
    if (scope >= 1 && scope <= 3)
        m_scopeButtons[scope - 1]->setChecked(true);
    const bool changed = scope != m_scope;
    m_scope = scope;
    if (!changed)
        return;
    if (m_watcher.isRunning()) {
        m_loadRequestedAgain = true;
        if (m_cancel)
            m_cancel->store(true);
        return;
    }
    emptyTable();
    m_loaded = false;
    updateCaption();
}

void PersonenFrame::PanelShown()
{
    // Only the first time the panel is shown without a scope; later showings keep the chosen
    // scope.
    if (m_scope == 0)
        SetScope(1);
}

void PersonenFrame::ReleaseData()
{
    // During a load nothing is released, since the worker still fills the table.
    if (m_watcher.isRunning())
        return;
    emptyTable();
    m_loaded = false;
    updateCaption();
}

QString PersonenFrame::GridCaption() const
{
    return m_navBar->groupCaption(m_gridGroup);
}

void PersonenFrame::updateCaption()
{
    // A table with no rows gets the plain caption, even when it is loaded. With rows the caption
    // gives the count, and an active filter adds its hit count.
    const int count = m_table->Count();
    QString caption;
    if (count > 0) {
        caption = LookupFormat("n_personendaten", QStringLiteral("%1 Personendaten geladen"),
            ThousandsDots(QString::number(count)));
        if (m_table->FilterActive())
            caption += LookupFormat("n_treffer", QStringLiteral(", darunter %1 Treffer gefunden"),
                ThousandsDots(QString::number(m_table->FilterCount())));
    } else {
        caption = Lookup("personendaten", QStringLiteral("Personendaten"));
    }
    m_navBar->setGroupCaption(m_gridGroup, caption);
}

void PersonenFrame::choose()
{
    Record* record = m_grid->Grid()->CurrentRecord();
    if (!record)
        return;
    // A record whose volume code the library does not know opens nothing.
    Band* band = m_baende.ByCode(FromCp1252(record->FieldView(Personen::BandCode)));
    if (band)
        emit openVolumeAt(band, Personen::PageOf(*record));
}

// Enter is consumed here, so the combo box does not handle it as well.
bool PersonenFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the birthday lists searches as it does in the edits.
    if ((watched == m_birthday || watched == m_deathday) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Search();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}
