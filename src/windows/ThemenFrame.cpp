/*
 * Builds the topics panel and runs its search. The constructor puts three groups into a NavBar:
 * the first, with no widget, collapsed; a definition form with the editor, the choice of division,
 * the Search and Cancel buttons, a gauge and a status line; and a StellenFrame for the topic
 * passages. RunTopicSearch checks the text and the search index, divides the volume into sections,
 * marks the panel busy and hands everything to the TopicSearchRun. Its progress signal drives the
 * gauge, and its finished signal goes to `finished`, which reports a cancel or a bad line, or
 * fills the passage table and shows the best passage. Loading, clearing and closing first pass
 * through maySaveFirst. Files are chosen through the two FilePicker callables, which
 * SetFilePickers can replace.
 */
#include "windows/ThemenFrame.h"

#include "annotations/PassageVolume.h"
#include "annotations/Stellen.h"
#include "annotations/UserTextFile.h"
#include "app/Globals.h"
#include "app/Lookup.h"
#include "app/Prompts.h"
#include "database/Record.h"
#include "volume/Band.h"
#include "volume/Inhalt.h"
#include "windows/FileDialogs.h"
#include "windows/NavBar.h"
#include "windows/StellenFrame.h"
#include "windows/StellenGrid.h"
#include "windows/WidgetUtil.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace folianto {

namespace {

    // Captions and patterns alternate, joined by "|": first the topic files (*.the), then all
    // files.
    QString topicFileFilter()
    {
        return Lookup("themendefinition", QStringLiteral("Themendefinition")) + QStringLiteral("|*.the|")
            + Lookup("alle_dateien", QStringLiteral("Alle Dateien")) + QStringLiteral("|*.*");
    }

    QString readyText()
    {
        return Lookup("bereit", QStringLiteral("Bereit."));
    }

}

// The pickers start as the standard open and save dialogs; SetFilePickers swaps them for others.
ThemenFrame::ThemenFrame(Band& band, Globals& globals, Prompts& prompts, QWidget* parent)
    : QWidget(parent)
    , m_band(band)
    , m_globals(globals)
    , m_prompts(prompts)
    , m_topicName(QStringLiteral("Thema"))
    , m_pickOpen(PickFileToOpen)
    , m_pickSave(PickFileToSave)
{
    setObjectName(QStringLiteral("ThemenFrame"));
    m_run = new TopicSearchRun(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navBar = new NavBar(this);
    layout->addWidget(m_navBar);
    m_navBar->addGroup(Lookup("themen_verwalten", QStringLiteral("Themen verwalten")));
    // addGroup returns the group's index, which setGroupWidget and setExpanded use below.
    const int define = m_navBar->addGroup(Lookup("thema_definieren", QStringLiteral("Thema definieren")));
    const int list
        = m_navBar->addGroup(Lookup("themenrelevante_stellen", QStringLiteral("Themenrelevante Stellen")));

    auto* definition = new QWidget(this);
    auto* grid = new QGridLayout(definition);
    grid->setContentsMargins(4, 4, 4, 4);
    m_editor = new QPlainTextEdit(definition);
    m_editor->setObjectName(QStringLiteral("ThemenRichEdit"));
    m_editor->setAccessibleName(QStringLiteral("Themendefinition"));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editor->setMinimumHeight(90);
    grid->addWidget(m_editor, 0, 0, 1, 3);
    grid->addWidget(
        new QLabel(Lookup("seiten_einteilen", QStringLiteral("Seiten einteilen")), definition), 1, 0, 1, 3);
    m_byContents = new QRadioButton(definition);
    m_byContents->setObjectName(QStringLiteral("ThemenBuecherRadioButton"));
    m_byContents->setToolTip(Lookup("variable_seitenzahlen", QStringLiteral("Variable Seitenzahlen")));
    m_byContents->setChecked(true);
    grid->addWidget(m_byContents, 2, 0, 1, 3);
    m_byPages
        = new QRadioButton(Lookup("in_abschnitte_zu_je", QStringLiteral("In Abschnitte zu je")), definition);
    m_byPages->setObjectName(QStringLiteral("ThemenSeitenRadioButton"));
    m_byPages->setToolTip(Lookup("fixe_seitenzahlen", QStringLiteral("Fixe Seitenzahlen")));
    grid->addWidget(m_byPages, 3, 0);
    m_pagesPerSection = new QSpinBox(definition);
    m_pagesPerSection->setObjectName(QStringLiteral("ThemenSeitenProAbschnittEdit"));
    SetAccessibleName(m_pagesPerSection, QStringLiteral("Seiten pro Abschnitt"));
    m_pagesPerSection->setToolTip(
        Lookup("seiten_pro_abschnitt", QStringLiteral("Anzahl der Seiten pro Abschnitt")));
    // At least one page per section: the division by zero of a field set to 0
    // cannot arise.
    m_pagesPerSection->setRange(MinPagesPerSection, MaxPagesPerSection);
    m_pagesPerSection->setValue(1);
    m_pagesPerSection->setEnabled(false);
    grid->addWidget(m_pagesPerSection, 3, 1);
    grid->addWidget(new QLabel(Lookup("seiten", QStringLiteral("Seiten")), definition), 3, 2);
    // toggled fires on both check and uncheck, so the spin box is usable only while the fixed
    // division is chosen.
    connect(m_byPages, &QRadioButton::toggled, m_pagesPerSection, &QWidget::setEnabled);
    auto* buttons = new QHBoxLayout;
    m_searchButton = new QPushButton(Lookup("suchen_knopf", QStringLiteral("S&uchen")), definition);
    m_searchButton->setObjectName(QStringLiteral("SuchenButton"));
    m_searchButton->setDefault(true);
    m_cancelButton = new QPushButton(Lookup("abbrechen", QStringLiteral("&Abbrechen")), definition);
    m_cancelButton->setObjectName(QStringLiteral("SuchenAbbrechenButton"));
    m_cancelButton->setEnabled(false);
    buttons->addWidget(m_searchButton);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch(1);
    grid->addLayout(buttons, 4, 0, 1, 3);
    m_gauge = new QProgressBar(definition);
    m_gauge->setObjectName(QStringLiteral("SuchenGauge"));
    m_gauge->setTextVisible(false);
    m_gauge->setMaximumHeight(12);
    m_gauge->hide();
    grid->addWidget(m_gauge, 5, 0, 1, 3);
    m_status = new QLabel(definition);
    m_status->setObjectName(QStringLiteral("SuchenStatusLabel"));
    grid->addWidget(m_status, 6, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    m_navBar->setGroupWidget(define, definition, false);

    m_passages = new StellenFrame(band, globals, prompts, this);
    m_passages->setObjectName(QStringLiteral("ThemenstellenFrame"));
    m_passages->Setup(Stellen::ThemKind);
    m_passages->Grid()->SetAutoWidth(true);
    m_navBar->setGroupWidget(list, m_passages, true);
    connect(m_passages, &StellenFrame::showPassage, this, &ThemenFrame::showPassage);
    m_navBar->setExpanded(0, false);
    m_navBar->setExpanded(define, true);
    m_navBar->setExpanded(list, true);

    connect(m_searchButton, &QPushButton::clicked, this, &ThemenFrame::RunTopicSearch);
    connect(m_cancelButton, &QPushButton::clicked, this, &ThemenFrame::CancelSearch);
    // A range of 0..0 would show the bar as busy with no end, so `all` is raised to at least 1.
    // `done` is capped at `all`: 5 of 3 shows a full bar.
    connect(m_run, &TopicSearchRun::progress, this, [this](int done, int all) {
        m_gauge->setRange(0, std::max(1, all));
        m_gauge->setValue(std::min(done, all));
    });
    connect(m_run, &TopicSearchRun::finished, this, &ThemenFrame::finished);

    // The contents division is named after the volume's kind of entries; a
    // volume without entries three levels deep can only be divided by pages.
    Stellen* table = band.Passages(Stellen::ThemKind);
    m_byContents->setText(table ? table->DivisionCaption() : QString());
    // IsOpen is tested first, so the contents of a closed volume are never read. Checking
    // m_byPages fires its toggled signal, and the connection made above then enables the spin box.
    if (!band.IsOpen() || band.Contents().LevelPageDivs(2).empty()) {
        m_byContents->setEnabled(false);
        m_byPages->setChecked(true);
    }
}

ThemenFrame::~ThemenFrame()
{
    // The worker must be done before the panel goes (the run waits for it).
    m_run->Cancel();
    // m_busy means setBusy(true) pushed a busy cursor. No finished call will pop it after this
    // point, so it is popped here.
    if (m_busy)
        QApplication::restoreOverrideCursor();
}

void ThemenFrame::SetFilePickers(FilePicker open, FilePicker save)
{
    m_pickOpen = std::move(open);
    m_pickSave = std::move(save);
}

// An editor that is empty never counts as modified, so clearing all its text raises no save
// prompt.
bool ThemenFrame::IsModified() const
{
    return m_editor->document()->isModified() && !m_editor->document()->isEmpty();
}

bool ThemenFrame::maySaveFirst()
{
    if (!IsModified())
        return true;
    // The prompt offers save, discard or keep. SaveTopic is passed as the save step, so a save
    // that is cancelled or fails is a result that keeps the text.
    return MayDropText(m_prompts,
        Lookup("thema_nicht_gespeichert_frage",
            QStringLiteral(
                "Die Themendefinition ist nicht gespeichert. Soll sie gespeichert werden?\n\nJa: speichern\n"
                "Nein: die Themendefinition verwerfen\nAbbrechen: die Themendefinition behalten")),
        [this] { return SaveTopic(); });
}

bool ThemenFrame::MayClose()
{
    return maySaveFirst();
}

// Wait blocks until the worker has stopped, so no search is still running when the passage list
// lets go of its table.
void ThemenFrame::ReleaseTable()
{
    m_run->Cancel();
    m_run->Wait();
    m_passages->ReleaseTable();
}

void ThemenFrame::ClearTopic()
{
    if (!maySaveFirst())
        return;
    m_editor->clear();
    m_editor->document()->setModified(false);
    // The name goes back to the default, so the next save again proposes Thema.the in the themes
    // folder.
    m_topicName = QStringLiteral("Thema");
}

QString ThemenFrame::proposedFile() const
{
    // The themes path must end in a separator; Load and Save store it with '/' appended. For
    // example, "/x/Themen/" and "Ernte" give "/x/Themen/Ernte.the".
    return m_globals.GetThemesPath() + m_topicName + QStringLiteral(".the");
}

void ThemenFrame::LoadTopic()
{
    if (!maySaveFirst())
        return;
    QString fileName = proposedFile();
    // The picker gets the proposed path in fileName and leaves the chosen path there. If it
    // returns false, nothing changes.
    if (!m_pickOpen(Lookup("themendefinition_laden", QStringLiteral("Themendefinition laden")),
            topicFileFilter(), QStringLiteral("the"), fileName, QFileInfo(fileName).absolutePath()))
        return;
    const std::optional<QStringList> lines = ReadUserTextLines(fileName);
    if (!lines) {
        m_prompts.ShowProblem(LookupFormat("datei_nicht_geladen",
            QStringLiteral("Die Datei %1 konnte nicht geladen werden."), QDir::toNativeSeparators(fileName)));
        return;
    }
    // Lines are joined with '\n', the same separator SaveTopic splits on. The loaded text then
    // counts as saved.
    m_editor->setPlainText(lines->join(QLatin1Char('\n')));
    m_editor->document()->setModified(false);
    const QFileInfo info(fileName);
    // completeBaseName drops only the last suffix: "a.b.the" becomes "a.b". The folder becomes the
    // next proposal.
    m_topicName = info.completeBaseName();
    m_globals.SetThemesPath(info.absolutePath() + QLatin1Char('/'));
}

void ThemenFrame::RestoreUnsaved(const QString& fileName, const QString& text)
{
    // An empty file name keeps the current topic name.
    if (!fileName.isEmpty())
        m_topicName = QFileInfo(fileName).completeBaseName();
    m_editor->setPlainText(text);
    // The restored text is marked unsaved, so closing or loading asks before it is lost (unless it
    // is empty; see IsModified).
    m_editor->document()->setModified(true);
}

bool ThemenFrame::SaveTopic()
{
    QString fileName = proposedFile();
    if (!m_pickSave(Lookup("themendefinition_speichern", QStringLiteral("Themendefinition speichern")),
            topicFileFilter(), QStringLiteral("the"), fileName, QFileInfo(fileName).absolutePath()))
        return false;
    // Creates the chosen folder if it is missing, so the write does not fail for lack of it.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    if (!WriteUserTextLines(fileName, m_editor->toPlainText().split(QLatin1Char('\n')))) {
        m_prompts.ShowProblem(LookupFormat("datei_nicht_gespeichert",
            QStringLiteral("Die Datei %1 konnte nicht gespeichert werden."),
            QDir::toNativeSeparators(fileName)));
        return false;
    }
    m_editor->document()->setModified(false);
    const QFileInfo info(fileName);
    m_topicName = info.completeBaseName();
    m_globals.SetThemesPath(info.absolutePath() + QLatin1Char('/'));
    return true;
}

// Each call to setBusy(true) pushes the override cursor and each setBusy(false) pops it. Calls
// must alternate: RunTopicSearch returns early while busy, and `finished` clears busy once per
// run.
void ThemenFrame::setBusy(bool busy)
{
    m_busy = busy;
    m_searchButton->setEnabled(!busy);
    m_cancelButton->setEnabled(busy);
    m_gauge->setVisible(busy);
    if (busy) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        m_cancelButton->setFocus();
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void ThemenFrame::RunTopicSearch()
{
    if (m_busy)
        return;
    const QString text = m_editor->toPlainText();
    // An empty definition starts nothing; the status just reads ready.
    if (text.isEmpty()) {
        m_status->setText(readyText());
        return;
    }
    // The volume is checked first, so a closed volume is not asked for its index. The shared
    // pointer is moved into the run, which then keeps the index alive.
    std::shared_ptr<const Index> index = m_band.IsOpen() ? m_band.SearchIndex() : nullptr;
    if (!index || !index->Available()) {
        m_status->setText(Lookup("index_liegt_nicht_vor", QStringLiteral("Index liegt nicht vor.")));
        return;
    }
    // Remembered for listPassages, which runs after the search and must not read buttons the user
    // may have changed since. A disabled contents button counts as not chosen, even if it is
    // checked.
    m_byContentsRun = m_byContents->isChecked() && m_byContents->isEnabled();
    PageDivs sections = m_byContentsRun
        ? ContentsPageDivs(m_band.Contents().LevelPageDivs(2), m_band.PageCount())
        : FixedPageDivs(m_band.PageCount(), m_pagesPerSection->value());
    // A 0..0 range shows a busy bar until the first progress report gives the real range.
    m_gauge->setRange(0, 0);
    m_gauge->setValue(0);
    m_status->setText(Lookup("suchen_", QStringLiteral("Suchen ...")));
    setBusy(true);
    // Each line of the editor becomes one search expression. A faulty line comes back as its index
    // in outcome.result.
    m_run->Start(std::move(index), text.split(QLatin1Char('\n')), std::move(sections));
}

void ThemenFrame::CancelSearch()
{
    m_run->Cancel();
}

void ThemenFrame::finished(const TopicOutcome& outcome)
{
    // result -2 means the run was cancelled. A result of 0 or more is the 0-based index of the bad
    // line, shown 1-based: 0 gives "Zeile 1". Any other negative result is a finished search.
    if (outcome.result == -2) {
        setBusy(false);
        m_status->setText(Lookup("themensuche_abgebrochen", QStringLiteral("Themensuche abgebrochen.")));
        return;
    }
    if (outcome.result >= 0) {
        setBusy(false);
        m_status->setText(LookupFormat("ungueltiger_suchausdruck_in_zeile",
            QStringLiteral("Ungültiger Suchausdruck in Zeile %1."), outcome.result + 1));
        return;
    }
    // The passages are listed while still busy, because listPassages reuses the visible gauge for
    // its own progress.
    listPassages(outcome);
    m_status->setText(readyText());
    setBusy(false);
    StellenGrid* grid = m_passages->Grid();
    // Row 1 holds the first record, the one RecordAt(1) reads for the passage. Focus is set only
    // if the grid is visible.
    if (grid->Model().RecordCount() > 0) {
        grid->SetCurrentRow(1, true);
        if (grid->isVisible())
            grid->setFocus();
        if (Record* best = grid->RecordAt(1))
            emit showPassage(2, false, 0, 0, best->GetInt(Stellen::FSeite));
    }
}

void ThemenFrame::listPassages(const TopicOutcome& outcome)
{
    // Nothing is listed unless the volume has both the topic table and a passage source. The old
    // passages are cleared first.
    Stellen* table = m_band.Passages(Stellen::ThemKind);
    PassageVolume* volume = m_band.PassageSource();
    if (!table || !volume)
        return;
    // The gauge's value is the section index, so 10 sections give a range of 0..9; an empty
    // outcome gives 0..0.
    m_gauge->setRange(0, std::max(0, static_cast<int>(outcome.sections.size()) - 1));
    table->Clear();
    table->BeginUpdate();
    // Scores line up with sections by index. The loop ends at the shorter of the two, and sections
    // scoring 0 or less are not listed.
    for (std::size_t i = 0; i < outcome.sections.size() && i < outcome.scores.size(); ++i) {
        if (outcome.scores[i] <= 0)
            continue;
        // The passage is listed at the first page of its section.
        const int page = outcome.sections[i].first;
        std::array<QByteArray, 3> titles = Stellen::PassageTitles(*volume, page);
        // A section that is a contents entry names itself through the first two titles.
        if (m_byContentsRun)
            titles[2].clear();
        // If the table refuses a passage, listing stops; the passages added so far stay, and
        // EndUpdate still runs.
        if (!table->AddTopicPassage(titles[0], titles[1], titles[2], page, outcome.scores[i]))
            break;
        m_gauge->setValue(static_cast<int>(i));
    }
    table->EndUpdate();
}

}
