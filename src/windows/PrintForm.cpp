/*
 * Implements the print dialog: the range edit, a count of the pages it selects, printer and layout
 * set-up, and the Print and PDF buttons. Both outputs go through runJob. It builds a PrintJob from
 * the range text, the stored layout and the right-justification preference, checks it against the
 * device size, and prints sheet by sheet while a progress dialog can cancel it. m_running, the
 * disabled dialog and the application-modal progress window keep a second job from starting while
 * one runs. The PDF path writes through QSaveFile, so a refused, cancelled or failed job leaves no
 * file behind.
 */
#include "windows/PrintForm.h"

#include "app/Globals.h"
#include "app/Lookup.h"
#include "app/Prompts.h"
#include "app/SafeFileWriter.h"
#include "volume/Band.h"
#include "windows/FileDialogs.h"
#include "windows/PrintLayoutForm.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace folianto {

void PrintRangeEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base handling runs first, so the usual double-click selection still happens before the
    // current page is appended.
    QLineEdit::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

// Qt::Tool with WindowStaysOnTopHint keeps the dialog above other windows. The high-resolution
// printer lives as long as the dialog, so set-up choices carry over from one job to the next.
PrintForm::PrintForm(Band& band, Globals& globals, Prompts& prompts, std::function<int()> currentPage, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_band(band)
    , m_globals(globals)
    , m_prompts(prompts)
    , m_currentPage(std::move(currentPage))
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("PrintForm"));
    setWindowTitle(QStringLiteral("Drucken"));
    m_printer->setDocName(QStringLiteral("Folianto"));

    auto* caption = new QLabel(QStringLiteral("Zu druckende &Bildschirmseiten:"), this);
    m_range = new PrintRangeEdit(this);
    m_range->setObjectName(QStringLiteral("RangeEdit"));
    m_range->setToolTip(QStringLiteral("Doppelklick übernimmt aktuelle Seitennummer"));
    caption->setBuddy(m_range);
    auto* add = new QToolButton(this);
    add->setObjectName(QStringLiteral("AddPageButton"));
    add->setText(QStringLiteral("+"));
    add->setToolTip(QStringLiteral("Aktuelle Seite hinzufügen"));
    auto* explanation = new QLabel(QStringLiteral("Einzelseiten müssen durch Semikola und Seitenbereiche durch "
                                                  "Bindestriche getrennt werden, wie z.B.: 1;3;5-12"),
        this);
    explanation->setWordWrap(true);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("CountLabel"));

    auto* setupPrinter = new QPushButton(QStringLiteral("&Drucker einrichten ..."), this);
    setupPrinter->setObjectName(QStringLiteral("PrinterSetupButton"));
    auto* setupLayout = new QPushButton(QStringLiteral("&Layout einrichten ..."), this);
    setupLayout->setObjectName(QStringLiteral("LayoutButton"));
    m_print = new QPushButton(QStringLiteral("D&rucken"), this);
    m_print->setObjectName(QStringLiteral("PrintButton"));
    m_print->setDefault(true);
    m_pdf = new QPushButton(QStringLiteral("&PDF speichern …"), this);
    m_pdf->setObjectName(QStringLiteral("PdfButton"));
    auto* cancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(caption, 0, 0, 1, 2);
    grid->addWidget(m_range, 1, 0);
    grid->addWidget(add, 1, 1);
    grid->addWidget(explanation, 2, 0, 1, 2);
    grid->addWidget(m_count, 3, 0, 1, 2);
    auto* setupRow = new QHBoxLayout;
    setupRow->addWidget(setupPrinter);
    setupRow->addWidget(setupLayout);
    grid->addLayout(setupRow, 4, 0, 1, 2);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_print);
    buttonRow->addWidget(m_pdf);
    buttonRow->addWidget(cancel);
    grid->addLayout(buttonRow, 5, 0, 1, 2);

    connect(m_range, &QLineEdit::textChanged, this, &PrintForm::updateCount);
    connect(m_range, &PrintRangeEdit::doubleClicked, this, &PrintForm::AddCurrentPage);
    connect(add, &QToolButton::clicked, this, &PrintForm::AddCurrentPage);
    connect(setupPrinter, &QPushButton::clicked, this, &PrintForm::SetupPrinter);
    connect(setupLayout, &QPushButton::clicked, this, &PrintForm::SetupLayout);
    connect(m_print, &QPushButton::clicked, this, &PrintForm::PrintToPrinter);
    connect(m_pdf, &QPushButton::clicked, this, &PrintForm::SaveAsPdf);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The default chooser proposes the band title, or Folianto when the title is empty, in the
    // documents folder. It returns the name only when PickFileToSave reports success; an empty
    // string means cancelled.
    ChoosePdfFile = [this] {
        QString name = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/')
            + (m_band.GetTitle().isEmpty() ? QStringLiteral("Folianto") : m_band.GetTitle()) + QStringLiteral(".pdf");
        return PickFileToSave(QStringLiteral("PDF speichern"), QStringLiteral("PDF-Dateien|*.pdf"), QStringLiteral("pdf"),
                   name, {})
            ? name
            : QString();
    };
    const int page = m_currentPage ? m_currentPage() : 0;
    // The range starts with the current page, or with page 1 when no page callback is set or it
    // returns 0 or less.
    m_range->setText(page > 0 ? QString::number(page) : QStringLiteral("1"));
    updateCount();
    setMinimumWidth(420);
}

PrintForm::~PrintForm() = default;

void PrintForm::updateCount()
{
    PrintSet set;
    // The maximum page is set before the range text is given. This runs on every edit of the
    // range, so the label always matches the text.
    set.SetMaxPage(m_band.PageCount());
    set.SetPrintString(m_range->text());
    m_count->setText(PageCountLabel(set.Count()));
}

void PrintForm::AddCurrentPage()
{
    const int page = m_currentPage ? m_currentPage() : 0;
    // Without a positive current page, the range stays unchanged.
    if (page <= 0)
        return;
    m_range->setText(AppendCurrentPage(m_range->text(), page));
    // The caret goes to the end so that further typing continues after the appended page.
    m_range->setCursorPosition(static_cast<int>(m_range->text().size()));
    m_range->setFocus();
}

void PrintForm::SetupPrinter()
{
    // With no printer installed, a message shows instead of the page set-up dialog.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        m_prompts.ShowProblem(Lookup("kein_drucker", QStringLiteral("Es ist kein Drucker installiert.")));
        return;
    }
    QPageSetupDialog dialog(m_printer.get(), this);
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog"));
    dialog.exec();
}

void PrintForm::SetupLayout()
{
    // The sheet size in points comes from the printer's current page layout, so the preview
    // matches the chosen paper.
    const QRect sheet = m_printer->pageLayout().fullRectPoints();
    PrintLayoutForm form(PrintLayout::Load(m_globals), m_band.PageCount(), m_range->text(), this);
    form.SetSheetSize(sheet.width(), sheet.height());
    // OnLayoutWindow sees the form before exec blocks, which lets a caller drive the modal window.
    // Only OK stores the layout.
    if (OnLayoutWindow)
        OnLayoutWindow(form);
    if (form.exec() == QDialog::Accepted)
        form.Layout().Save(m_globals);
}

PrintForm::Outcome PrintForm::runJob(QPagedPaintDevice& device)
{
    PrintJob job(m_band, m_range->text(), PrintLayout::Load(m_globals));
    job.Blocksatz = m_globals.UserData().get(UserPrefs::PageRightJustified);
    // The job is checked against the device's page size in device pixels. A failed check shows its
    // message and returns Refused before anything is disabled.
    if (const PrintCheck check = job.Check(QSize(device.width(), device.height())); check != PrintCheck::Ok) {
        m_prompts.ShowProblem(PrintCheckMessage(check));
        return Outcome::Refused;
    }
    m_running = true;
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard undoes the wait cursor, the disabled dialog and m_running on every return path,
    // including the returns from the switch below.
    const auto restore = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        setEnabled(true);
        m_running = false;
    });
    QProgressDialog progress(QStringLiteral("Seiten werden gedruckt …"), QStringLiteral("&Abbrechen"), 0, job.Sheets(), this);
    progress.setObjectName(QStringLiteral("PrintProgress"));
    progress.setWindowTitle(QStringLiteral("Drucken"));
    // Nothing may close the volume (or this window) while its pages print.
    progress.setWindowModality(Qt::ApplicationModal);
    // The progress window appears only after 300 ms, so short jobs finish without it.
    progress.setMinimumDuration(300);
    progress.setValue(0);
    // Called after each sheet. It updates the label and value, processes events so that Abbrechen
    // can be clicked, and returns false once it was, which stops the job.
    job.Progress = [&progress](int done, int total) {
        progress.setLabelText(QStringLiteral("Blatt %1 von %2 gedruckt").arg(done).arg(total));
        progress.setValue(done);
        QApplication::processEvents();
        return !progress.wasCanceled();
    };
    switch (job.Print(device)) {
    case PrintJob::Result::Done:
        return Outcome::Done;
    case PrintJob::Result::Cancelled:
        return Outcome::Cancelled;
    case PrintJob::Result::Refused:
        return Outcome::Refused;
    case PrintJob::Result::DeviceFailed:
        return Outcome::Failed;
    }
    // Reached only for a result outside the listed values, which counts as failure.
    return Outcome::Failed;
}

void PrintForm::PrintToPrinter()
{
    // Calls that arrive while a job runs, such as clicks let through by processEvents, are
    // ignored.
    if (m_running)
        return;
    if (QPrinterInfo::availablePrinters().isEmpty() || !m_printer->isValid()) {
        m_prompts.ShowProblem(Lookup("kein_drucker", QStringLiteral("Es ist kein Drucker installiert.")));
        return;
    }
    // Native format sends the job to the printer itself rather than to a file.
    m_printer->setOutputFormat(QPrinter::NativeFormat);
    const Outcome outcome = runJob(*m_printer);
    // Only a failed device gets a message here. The dialog closes only after a finished job, so a
    // cancelled or refused one leaves it open for another try.
    if (outcome == Outcome::Failed)
        m_prompts.ShowProblem(Lookup("drucker_startet_nicht",
            QStringLiteral("Der Drucker konnte nicht gestartet werden. Bitte prüfen Sie, ob er bereit ist.")));
    if (outcome == Outcome::Done)
        accept();
}

void PrintForm::SaveAsPdf()
{
    if (m_running)
        return;
    const QString fileName = ChoosePdfFile ? ChoosePdfFile() : QString();
    if (!fileName.isEmpty() && SavePdfTo(fileName))
        accept();
}

bool PrintForm::SavePdfTo(const QString& fileName)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        m_prompts.ShowProblem(
            LookupFormat("pdf_nicht_schreibbar", QStringLiteral("Die Datei %1 kann nicht geschrieben werden."), fileName));
        return false;
    }
    QPdfWriter writer(&file);
    // 600 dpi with the printer's page layout, so the PDF uses the same paper and margins as the
    // printer set-up.
    writer.setResolution(600);
    writer.setPageLayout(m_printer->pageLayout());
    writer.setCreator(QStringLiteral("Folianto"));
    writer.setTitle(m_band.TitleForPrinting());
    const Outcome outcome = runJob(writer);
    if (outcome != Outcome::Done) {
        // Discarding the temporary file leaves any existing file of that name unchanged. Cancelled
        // and refused jobs get no message from here.
        file.cancelWriting();
        if (outcome == Outcome::Failed)
            m_prompts.ShowProblem(LookupFormat(
                "pdf_nicht_schreibbar", QStringLiteral("Die Datei %1 kann nicht geschrieben werden."), fileName));
        return false;
    }
    // A failed commit means the target was not written, so the user is told and false is returned.
    if (!CommitCompletely(file)) {
        m_prompts.ShowProblem(
            LookupFormat("pdf_nicht_schreibbar", QStringLiteral("Die Datei %1 kann nicht geschrieben werden."), fileName));
        return false;
    }
    return true;
}

}
