/*
 * Runs at most one news-and-update check per process in a stay-on-top dialog. CheckForUpdates is
 * the entry point: through the static pointer of currentCheck it either hands a running check to
 * the user or closes a finished one, then builds a new form and calls Start, which runs the
 * QuillonUpdate. The update's Status and Work signals fill the status box and the gauge. Finished
 * reaches onFinished through the event loop; onFinished concludes the check against the user data,
 * decides whether the window stays, opens the download page or the news, emits Done, and deletes a
 * window it hides.
 */
#include "windows/UpdateCheckForm.h"

#include "Version.h"
#include "app/GlobalUserData.h"
#include "app/Lookup.h"
#include "app/Prompts.h"
#include "app/Shell.h"
#include "update/QuillonUpdate.h"
#include "update/UpdateCheck.h"
#include "windows/NewsForm.h"
#include "windows/WidgetShell.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace folianto {

namespace {

// The one check of the process, so that a second request finds it.
QPointer<UpdateCheckForm>& currentCheck()
{
    // A QPointer turns null once the form is deleted, so a closed check never blocks a new one;
    // the reference lets CheckForUpdates store the new form here.
    static QPointer<UpdateCheckForm> form;
    return form;
}

}

UpdateCheckForm::UpdateCheckForm(
    Environment environment, GlobalUserData& userData, Prompts& prompts, bool automatic, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint)
    , m_environment(std::move(environment))
    , m_userData(userData)
    , m_prompts(prompts)
    , m_automatic(automatic)
    , m_shell(m_environment.shell)
    , m_update(std::make_unique<QuillonUpdate>(m_environment.server, m_environment.localControlFile,
          userData.get(UserPrefs::LastVersion), m_environment.ownBuild))
    , m_statusBox(new QPlainTextEdit(this))
    , m_gauge(new QProgressBar(this))
    , m_downloadLink(new QLabel(this))
    , m_button(new QPushButton(QStringLiteral("&Abbrechen"), this))
{
    // With no shell in the environment the form owns a WidgetShell, which lives exactly as long as
    // the form.
    if (!m_shell) {
        m_ownShell = std::make_unique<WidgetShell>();
        m_shell = m_ownShell.get();
    }
    setWindowTitle(Caption);
    m_statusBox->setReadOnly(true);
    m_statusBox->setObjectName(QStringLiteral("StatusLines"));
    m_gauge->setVisible(false);
    m_downloadLink->setVisible(false);
    m_downloadLink->setWordWrap(true);
    m_downloadLink->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // The label opens nothing itself: a click goes through showDownloadPage, which checks the
    // address first.
    m_downloadLink->setOpenExternalLinks(false);
    connect(m_downloadLink, &QLabel::linkActivated, this, [this] { showDownloadPage(); });

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(m_button, QDialogButtonBox::RejectRole);
    // The button and Escape both end in reject, so either one cancels a running transfer instead
    // of closing.
    connect(m_button, &QPushButton::clicked, this, &UpdateCheckForm::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_statusBox);
    layout->addWidget(m_gauge);
    layout->addWidget(m_downloadLink);
    layout->addWidget(buttons);
    resize(480, 240);

    connect(m_update.get(), &QuillonUpdate::Status, m_statusBox, &QPlainTextEdit::appendPlainText);
    connect(m_update.get(), &QuillonUpdate::WorkBegin, this, [this](qint64 maximum) {
        // An unknown length shows a busy gauge; the control file is small
        // enough (QuillonUpdate::MaxControlFileSize) for the gauge's int.
        m_gauge->setRange(0, static_cast<int>(std::clamp<qint64>(maximum, 0, QuillonUpdate::MaxControlFileSize)));
        m_gauge->setValue(0);
        m_gauge->setVisible(true);
    });
    connect(m_update.get(), &QuillonUpdate::Work, this, [this](qint64 position) {
        // A busy gauge (maximum 0) ignores positions; otherwise a position past the announced
        // length shows full, e.g. 5000 on a maximum of 4096 shows 4096.
        if (m_gauge->maximum() > 0)
            m_gauge->setValue(static_cast<int>(std::min<qint64>(position, m_gauge->maximum())));
    });
    connect(m_update.get(), &QuillonUpdate::WorkEnd, this, [this] { m_gauge->setVisible(false); });
    // What was found is shown from the event loop, after the transfer is
    // wound up: the news window runs a loop of its own.
    connect(m_update.get(), &QuillonUpdate::Finished, this, &UpdateCheckForm::onFinished, Qt::QueuedConnection);
}

UpdateCheckForm::~UpdateCheckForm() = default;

bool UpdateCheckForm::IsRunning() const
{
    return m_update->IsRunning();
}

void UpdateCheckForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // std::exchange returns the old flag and sets it, so the window is centred on its first
    // showing only and later keeps where the user moved it.
    if (!std::exchange(m_placed, true))
        CentreOnMainWindow(*this);
}

void UpdateCheckForm::Start()
{
    // An automatic check stays hidden while it runs; onFinished shows it if there is something to
    // say.
    if (!m_automatic)
        show();
    m_update->Run();
}

void UpdateCheckForm::TakeOver()
{
    m_automatic = false;
    // A change of modality takes effect only when a window is next shown, so it is set only while
    // the window is still hidden.
    if (!isVisible())
        setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

void UpdateCheckForm::reject()
{
    // Closing the window while the transfer runs cancels it; the window goes
    // once the run has ended.
    if (IsRunning()) {
        m_update->Cancel();
        return;
    }
    QDialog::reject();
}

void UpdateCheckForm::onFinished()
{
    // A default (invalid) date in the environment means the system date.
    const QDate today = m_environment.today.isValid() ? m_environment.today : QDate::currentDate();
    const CheckConclusion conclusion = ConcludeCheck(*m_update, m_userData, today);
    // The run is over, so the button now closes the window instead of cancelling.
    m_button->setText(QStringLiteral("&Schließen"));
    m_gauge->setVisible(false);
    // A cancelled run says nothing more; a form made by CheckForUpdates is deleted on close.
    if (m_update->Cancelled()) {
        emit Done();
        close();
        return;
    }
    if (conclusion.announceUpdate) {
        const QString page = m_update->DownloadPage();
        m_downloadLink->setText(LookupFormat("upd_download_page",
            QStringLiteral("Die neue Version erhalten Sie auf der Download-Seite:<br><a href=\"%1\">%2</a>"),
            page.toHtmlEscaped(), page.toHtmlEscaped()));
        m_downloadLink->setVisible(true);
    }
    const bool failed = m_update->outcome() != QuillonUpdate::Outcome::Completed;
    // An automatic check speaks only of a newer version; one of the user's
    // also says why it failed or that nothing is new.
    const bool keepOpen
        = m_automatic ? conclusion.announceUpdate : failed || conclusion.announceUpdate || !conclusion.showNews;
    if (keepOpen) {
        show();
        raise();
        activateWindow();
    } else {
        hide();
    }
    if (conclusion.openDownloadPage)
        showDownloadPage();
    if (conclusion.showNews) {
        if (m_environment.showNews)
            m_environment.showNews(*m_update);
        else
            // Over a check window that stays open (and on top) the news
            // window must belong to it, or it would open behind it.
            ShowNews(m_update->News(), m_prompts, m_userData, *m_shell, keepOpen ? this : parentWidget());
    }
    emit Done();
    // A window left open is deleted when the user closes it; a hidden one goes later, once the
    // news window's own loop has returned.
    if (!keepOpen)
        deleteLater();
}

void UpdateCheckForm::showDownloadPage()
{
    const QString page = m_update->DownloadPage();
    // An address that IsOpenableNewsAddress refuses is ignored without a message.
    if (IsOpenableNewsAddress(page))
        OpenWithShell(m_prompts, m_userData, *m_shell, true, page);
}

void CheckForUpdates(QWidget* owner, GlobalUserData& userData, Prompts& prompts, bool automatic)
{
    QPointer<UpdateCheckForm>& current = currentCheck();
    if (current) {
        // An automatic request never disturbs a running check; a user's request makes the running
        // one visible and modal.
        if (current->IsRunning()) {
            if (!automatic)
                current->TakeOver();
            return;
        }
        // A finished check still on screen is closed (and so deleted) before the new one replaces
        // it in currentCheck.
        current->close();
    }
    UpdateCheckForm::Environment environment;
    environment.server = ConfiguredUpdateServer();
    environment.localControlFile = LocalControlFilePath(environment.server);
    environment.ownBuild = ProgramBuildNumber;
    auto* form = new UpdateCheckForm(std::move(environment), userData, prompts, automatic, owner);
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (!automatic)
        form->setWindowModality(Qt::ApplicationModal);
    current = form;
    form->Start();
}

}
