/*
 * Builds the five-page install dialog as a view over an InstallWizard that it owns. Button clicks
 * go to the wizard's Next, Back and Cancel, which answer with a Step; act turns that Step into
 * closing the dialog or redrawing it. refresh copies most of what is shown back from the wizard,
 * so the pages keep little state of their own. On reaching the Copying page the copy starts
 * through a queued call, runs its work via runOffThread, and sends progress back as queued calls
 * to showProgress. Run wraps all of this in one modal call that returns the wizard's result.
 */
#include "windows/CDForm.h"

#include "app/Globals.h"
#include "app/Lookup.h"
#include "volume/Baende.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace folianto {

namespace {

// Creates a word-wrapped label owned by parent, so long texts break inside the page width.
QLabel* wrapped(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// Runs the work on a worker thread and waits in a local event loop, so that
// the window repaints and its cancel button answers meanwhile.
bool runOffThread(const std::function<bool()>& work)
{
    // Watcher and loop live on this stack frame, so the calling slot does not return until the
    // work has finished, while the loop keeps handling other events.
    QFutureWatcher<bool> watcher;
    QEventLoop loop;
    // The finished signal quits the local loop; exec below returns only then.
    QObject::connect(&watcher, &QFutureWatcher<bool>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(work));
    // Skips the loop when the work has already completed, so exec is never entered for work that
    // is over.
    if (!watcher.isFinished())
        loop.exec();
    // The future has finished at this point, so result() hands back the work's return value
    // directly.
    return watcher.result();
}

}

// The wizard is built from the globals' hard-disk path and CD drive list, the volume catalogue,
// the prompts and an optional package file, and is owned through m_wizard for the dialog's
// lifetime.
CDForm::CDForm(Globals& globals, Baende& baende, Prompts& prompts, const QString& packageFile, QWidget* parent)
    : QDialog(parent)
    , m_globals(globals)
    , m_wizard(std::make_unique<InstallWizard>(baende, globals.GetHDPath(), prompts, globals.GetCDDrives(),
          packageFile, &globals))
{
    setObjectName(QStringLiteral("CDForm"));
    setWindowTitle(m_wizard->Header());
    setMinimumSize(560, 400);

    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("HeaderLabel"));
    m_header->setAutoFillBackground(true);
    QPalette headerPalette = m_header->palette();
    headerPalette.setColor(QPalette::Window, Qt::white);
    m_header->setPalette(headerPalette);
    QFont headerFont = m_header->font();
    headerFont.setBold(true);
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.3);
    m_header->setFont(headerFont);
    m_header->setContentsMargins(12, 10, 12, 10);

    // The pages are added in the same order as the wizard's page numbers, because refresh selects
    // the page with setCurrentIndex(w.Page()) and act compares Page() with InstallWizard::Copying.
    // Reordering these lines would show the wrong page.
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(makeInsertPage());
    m_pages->addWidget(makeRecognisePage());
    m_pages->addWidget(makeChoosePage());
    m_pages->addWidget(makeCopyPage());
    m_pages->addWidget(makeFinishedPage());

    m_back = new QPushButton(QStringLiteral("<   &Zurück"), this);
    m_next = new QPushButton(QStringLiteral("&Weiter   >"), this);
    m_cancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    m_next->setDefault(true);
    connect(m_back, &QPushButton::clicked, this, &CDForm::goBack);
    connect(m_next, &QPushButton::clicked, this, &CDForm::goNext);
    connect(m_cancel, &QPushButton::clicked, this, &CDForm::cancelClicked);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    buttons->addSpacing(12);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(m_header);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 0);
    body->addWidget(m_pages, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    // The observer may be called while the copy runs off the GUI thread. invokeMethod with qApp
    // and a queued connection runs the lambda later in qApp's thread. The QPointer turns that call
    // into a no-op if the form was destroyed in between.
    QPointer<CDForm> self(this);
    // The wizard is handed runOffThread as its way to run work, so the dialog stays responsive
    // while that work runs.
    m_wizard->SetWorkRunner(runOffThread);
    m_wizard->SetProgressObserver([self] {
        QMetaObject::invokeMethod(
            qApp,
            [self] {
                if (self)
                    self->showProgress();
            },
            Qt::QueuedConnection);
    });
    // Brings header, page and buttons in line with the wizard's starting state before the first
    // show.
    refresh();
}

CDForm::~CDForm() = default;

QWidget* CDForm::makeInsertPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(wrapped(Lookup("cd_einlegen_laufwerk", QStringLiteral("Bitte legen Sie die CD-ROM in das folgende Laufwerk:")), page));
    m_noDrive = wrapped(Lookup("kein_cd_laufwerk", QStringLiteral("Es ist kein lokales CD-ROM Laufwerk installiert.")), page);
    // The hint is shown only when the wizard reports no CD drive; the folder button still gives a
    // way on.
    m_noDrive->setVisible(!m_wizard->HasCDDrive());
    layout->addWidget(m_noDrive);
    auto* row = new QHBoxLayout;
    m_drives = new QComboBox(page);
    m_drives->setObjectName(QStringLiteral("DriveList"));
    m_drives->setMinimumWidth(260);
    // The item text uses native separators, while the item data keeps the root exactly as the
    // wizard gave it. chooseFolder looks roots up by that data.
    for (const QString& root : m_wizard->Roots())
        m_drives->addItem(QDir::toNativeSeparators(root), root);
    // Connected only after the list is filled, so adding the initial items does not call SetRoot.
    // An index of -1 (an empty or cleared list) is ignored.
    connect(m_drives, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_wizard->SetRoot(m_drives->itemData(index).toString());
    });
    auto* folder = new QPushButton(Lookup("ordner_waehlen", QStringLiteral("&Ordner wählen ...")), page);
    folder->setObjectName(QStringLiteral("FolderButton"));
    connect(folder, &QPushButton::clicked, this, &CDForm::chooseFolder);
    row->addWidget(m_drives, 1);
    row->addWidget(folder);
    layout->addLayout(row);
    layout->addWidget(wrapped(Lookup("ordner_hinweis",
        QStringLiteral("Eine kopierte CD-ROM oder ein eingebundenes CD-Abbild wählen Sie mit \"Ordner wählen\"."))
        , page));
    layout->addWidget(wrapped(Lookup("dann_weiter", QStringLiteral("Drücken Sie anschließend 'Weiter'.")), page));
    layout->addStretch();
    return page;
}

QWidget* CDForm::makeRecognisePage()
{
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    m_description = new QLabel(page);
    m_description->setObjectName(QStringLiteral("DescriptionLabel"));
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_description->setWordWrap(true);
    m_cover = new QLabel(page);
    m_cover->setAlignment(Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(m_description, 1);
    layout->addWidget(m_cover);
    return page;
}

QWidget* CDForm::makeChoosePage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    m_copyVolume = new QCheckBox(Lookup("band_kopieren",
        QStringLiteral("Den kompletten Band kopieren, um ihn ohne die CD-ROM nutzen zu können.")), page);
    m_copyVolume->setObjectName(QStringLiteral("CopyVolumeBox"));
    m_copyVolumeText = new QLabel(Lookup("benoetigter_platz", QStringLiteral("Dafür benötigter Speicherplatz auf der Festplatte")), page);
    m_copyVolumeSize = new QLabel(page);
    m_copyImages = new QCheckBox(page);
    m_copyImages->setObjectName(QStringLiteral("CopyImagesBox"));
    m_imagesSize = new QLabel(page);
    m_copySearchData = new QCheckBox(Lookup("suchinfo_kopieren",
        QStringLiteral("Suchinformationen anderer Bände mitinstallieren, sofern sie noch nicht vorhanden sind.")), page);
    m_copySearchData->setObjectName(QStringLiteral("CopySearchDataBox"));
    m_searchDataText = new QLabel(Lookup("maximal_platz", QStringLiteral("Maximal dafür benötigter Speicherplatz auf der Festplatte")), page);
    m_searchDataSize = new QLabel(page);
    m_freeSpace = new QLabel(page);
    m_freeSpace->setObjectName(QStringLiteral("FreeSpaceLabel"));
    for (QCheckBox* box : { m_copyVolume, m_copySearchData, m_copyImages })
        box->setStyleSheet(QStringLiteral("QCheckBox { spacing: 8px; }"));

    // Rows as laid out: 0 volume box, 1 its size, 2 images box and size, 3 gap, 4 search-data box,
    // 5 its size, 6 gap, 7 free space, 8 stretch.
    int row = 0;
    grid->addWidget(m_copyVolume, row++, 0, 1, 2);
    grid->addWidget(m_copyVolumeText, row, 0);
    grid->addWidget(m_copyVolumeSize, row++, 1, Qt::AlignRight);
    grid->addWidget(m_copyImages, row, 0);
    grid->addWidget(m_imagesSize, row++, 1, Qt::AlignRight);
    grid->setRowMinimumHeight(row++, 12);
    grid->addWidget(m_copySearchData, row++, 0, 1, 2);
    grid->addWidget(m_searchDataText, row, 0);
    grid->addWidget(m_searchDataSize, row++, 1, Qt::AlignRight);
    grid->setRowMinimumHeight(row++, 12);
    grid->addWidget(new QLabel(Lookup("freier_platz", QStringLiteral("Freier Speicherplatz auf der Festplatte")), page), row, 0);
    grid->addWidget(m_freeSpace, row++, 1, Qt::AlignRight);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(0, 1);

    // Each box writes its choice into the wizard and then redraws, because one choice can change
    // the other boxes' enabled state and the sizes shown. refresh blocks these boxes' signals
    // while it sets them, so its setChecked calls do not re-enter here.
    connect(m_copyVolume, &QCheckBox::toggled, this, [this](bool on) {
        m_wizard->SetCopyVolume(on);
        refresh();
    });
    connect(m_copySearchData, &QCheckBox::toggled, this, [this](bool on) {
        m_wizard->SetCopySearchData(on);
        refresh();
    });
    connect(m_copyImages, &QCheckBox::toggled, this, [this](bool on) {
        m_wizard->SetCopyImages(on);
        refresh();
    });
    return page;
}

QWidget* CDForm::makeCopyPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    m_status = new QLabel(page);
    m_status->setObjectName(QStringLiteral("StatusLabel"));
    m_progress = new QProgressBar(page);
    m_progress->setObjectName(QStringLiteral("CopyProgress"));
    // A range of 0..1 at 0 shows an empty bar; a range of 0..0 would show Qt's busy indicator
    // instead.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    layout->addStretch();
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addStretch();
    return page;
}

QWidget* CDForm::makeFinishedPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    m_finishedText = wrapped(QString(), page);
    m_openNow = new QRadioButton(Lookup("jetzt_oeffnen", QStringLiteral("Den installierten Band jetzt öffnen.")), page);
    m_addAnother = new QRadioButton(Lookup("weiteren_band", QStringLiteral("Einen weiteren Band hinzufügen.")), page);
    m_backToLibrary = new QRadioButton(
        Lookup("zur_bibliothek", QStringLiteral("Zur Bibliotheksverwaltung zurückkehren")), page);
    // Checked before the toggled connections exist, so this default does not call SetChoice.
    m_openNow->setChecked(true);
    const std::pair<QRadioButton*, FinalChoice> choices[] = { { m_openNow, FinalChoice::OpenNow },
        { m_addAnother, FinalChoice::AddAnother }, { m_backToLibrary, FinalChoice::BackToLibrary } };
    for (const auto& [button, choice] : choices) {
        // The init-capture copies the structured binding into the lambda. toggled fires for the
        // button losing its check as well, so only the one turned on reports a choice.
        connect(button, &QRadioButton::toggled, this, [this, choice = choice](bool on) {
            if (on) {
                m_wizard->SetChoice(choice);
                refresh();
            }
        });
    }
    layout->addWidget(m_finishedText);
    layout->addSpacing(12);
    layout->addWidget(m_openNow);
    layout->addWidget(m_addAnother);
    layout->addWidget(m_backToLibrary);
    layout->addStretch();
    return page;
}

int CDForm::currentPage() const
{
    return m_wizard->Page();
}

// Reads the whole displayed state from the wizard on every call. It is safe to repeat and is
// called after each change from any widget or step.
void CDForm::refresh()
{
    InstallWizard& w = *m_wizard;
    m_header->setText(w.Header());
    // In package mode the title repeats the wizard's header; otherwise it is the fixed "Band
    // hinzufügen" text.
    setWindowTitle(w.PackageMode() ? w.Header() : Lookup("band_hinzufuegen", QStringLiteral("Band hinzufügen")));
    m_pages->setCurrentIndex(w.Page());

    m_description->setText(w.Description());
    QPixmap cover;
    // The cover is read from disk on each refresh. An empty path leaves a null pixmap, which hides
    // the label below.
    if (!w.CoverFile().isEmpty())
        cover = QPixmap::fromImage(QImageReader(w.CoverFile()).read());
    m_cover->setPixmap(cover);
    m_cover->setVisible(!cover.isNull());

    // Keeps the setChecked calls below from emitting toggled, which would write the values back
    // into the wizard and call refresh again.
    const QSignalBlocker b1(m_copyVolume), b2(m_copySearchData), b3(m_copyImages);
    m_copyVolume->setChecked(w.CopyVolume());
    m_copyVolume->setEnabled(w.CopyVolumeEnabled());
    m_copyVolumeText->setEnabled(w.CopyVolumeEnabled());
    m_copyVolumeSize->setEnabled(w.CopyVolumeEnabled());
    m_copyVolumeSize->setText(QStringLiteral("%1 MB").arg(w.CopyVolumeMB()));
    m_copySearchData->setChecked(w.CopySearchData());
    m_copySearchData->setEnabled(w.CopySearchDataEnabled());
    m_searchDataSize->setText(QStringLiteral("%1 MB").arg(w.SearchDataMB()));
    m_copyImages->setText(w.ImagesCaption());
    m_copyImages->setVisible(w.ImagesOptionVisible());
    m_imagesSize->setVisible(w.ImagesOptionVisible());
    m_copyImages->setChecked(w.CopyImages());
    m_copyImages->setEnabled(w.CopyImagesEnabled());
    m_imagesSize->setEnabled(w.CopyImagesEnabled());
    m_imagesSize->setText(QStringLiteral("%1 MB").arg(w.ImagesMB()));
    m_freeSpace->setText(w.FreeText());

    m_status->setText(w.Status());
    m_finishedText->setText(w.FinalText());

    const WizardButtons buttons = w.Buttons();
    m_next->setEnabled(buttons.next);
    m_next->setText(buttons.nextCaption);
    m_back->setEnabled(buttons.back);
    // Cancel stays enabled during a running copy even when the wizard's buttons say otherwise, so
    // a copy can always be asked to stop.
    m_cancel->setEnabled(buttons.cancel || w.Busy());
}

void CDForm::showProgress()
{
    // Progress values come from the wizard at the moment of the call; these queued calls may
    // arrive after further progress has been made.
    const qint64 total = m_wizard->ProgressTotal();
    const qint64 done = m_wizard->ProgressDone();
    // The gauge takes ints; megabytes fit.
    m_progress->setRange(0, static_cast<int>(std::max<qint64>(total, 1)));
    // Done is clamped to the range. For example, total 500 and done 620 give 500; total 0 and done
    // 0 give range 0..1 at 0.
    m_progress->setValue(static_cast<int>(std::min(done, std::max<qint64>(total, 1))));
    m_status->setText(m_wizard->Status());
}

// Turns a step answer from the wizard into dialog behaviour: close with success, close as
// cancelled, or redraw the current page.
void CDForm::act(InstallWizard::Step step)
{
    switch (step) {
    case InstallWizard::Step::CloseOk:
        // Set before accept, so Run can tell a successful close apart from any other way the
        // dialog ends.
        m_closedOk = true;
        accept();
        return;
    case InstallWizard::Step::CloseCancel:
        // Calls the base reject directly; the override would send the cancel request to the wizard
        // a second time.
        QDialog::reject();
        return;
    case InstallWizard::Step::Moved:
    case InstallWizard::Step::Stay:
        break;
    }
    refresh();
    // Landing on the copy page starts the copy through the event queue. The current slot returns
    // and the page is painted before the copy begins.
    if (m_wizard->Page() == InstallWizard::Copying && !m_wizard->Busy() && !m_wizard->CopyDone())
        QMetaObject::invokeMethod(this, &CDForm::startCopy, Qt::QueuedConnection);
}

void CDForm::startCopy()
{
    // Checked again because the queued call may run after the state has changed, or more than
    // once.
    if (m_wizard->Page() != InstallWizard::Copying || m_wizard->Busy() || m_wizard->CopyDone())
        return;
    // Resets the gauge from any earlier run and locks Back and Next, leaving Cancel as the only
    // way to act during the copy.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_back->setEnabled(false);
    m_next->setEnabled(false);
    m_cancel->setEnabled(true);
    // RunCopy returns only when the copy ends. Meanwhile the local loop in runOffThread lets
    // Cancel and the progress calls run.
    const InstallWizard::Step step = m_wizard->RunCopy();
    // Shows the final progress values before the page changes.
    showProgress();
    if (step == InstallWizard::Step::Stay)
        refresh();
    else
        act(step);
}

void CDForm::goNext()
{
    // The wait cursor is restored before act, because act can close the dialog or start the copy.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const InstallWizard::Step step = m_wizard->Next();
    QApplication::restoreOverrideCursor();
    act(step);
}

void CDForm::goBack()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const InstallWizard::Step step = m_wizard->Back();
    QApplication::restoreOverrideCursor();
    act(step);
}

// The dialog closes only when the wizard answers CloseCancel. Any other step leaves it open, with
// no refresh.
void CDForm::cancelClicked()
{
    const InstallWizard::Step step = m_wizard->Cancel();
    if (step == InstallWizard::Step::CloseCancel)
        QDialog::reject();
}

void CDForm::reject()
{
    // Esc and the close box are "&Abbrechen": during a copy they only ask.
    cancelClicked();
}

void CDForm::chooseFolder()
{
    // The folder dialog opens at the wizard's current root. An empty result means the user
    // cancelled it.
    const QString folder = QFileDialog::getExistingDirectory(this,
        Lookup("cd_ordner_waehlen", QStringLiteral("Ordner der CD-ROM wählen")), m_wizard->Root());
    if (folder.isEmpty())
        return;
    m_wizard->SetRoot(folder);
    // Uses the root as the wizard reports it back, not the raw dialog path, so the lookup matches
    // the stored item data.
    const QString root = m_wizard->Root();
    // An existing entry for the same root is reused instead of adding a duplicate. Selecting a new
    // index fires currentIndexChanged, which calls SetRoot again with that root.
    int index = m_drives->findData(root);
    if (index < 0) {
        m_drives->addItem(QDir::toNativeSeparators(root), root);
        index = m_drives->count() - 1;
    }
    m_drives->setCurrentIndex(index);
}

void CDForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show triggers a refresh; later shows, such as after a minimise, do not.
    if (!m_started) {
        m_started = true;
        refresh();
    }
}

WizardResult CDForm::Run(Globals& globals, Baende& baende, Prompts& prompts, const QString& packageFile,
    QWidget* parent)
{
    // The form lives on this stack frame, so the wizard's result is read before both are
    // destroyed.
    CDForm form(globals, baende, prompts, packageFile, parent);
    form.exec();
    // m_closedOk is true only when act handled CloseOk; every other way of closing passes false.
    return form.m_wizard->Result(form.m_closedOk);
}

}
