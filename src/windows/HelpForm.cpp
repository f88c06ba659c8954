/*
 * Keeps one help window for the whole process and drives it. ShowHelp creates the HelpForm on its
 * first call, sizes and places it on the caller's screen, and on every call asks it to show the
 * page of a context. The window's QTextBrowser never follows links itself. Each clicked anchor
 * goes to FollowLink, which resolves it against the current page, loads manual pages in the
 * browser and hands only http, https and mailto addresses to OpenWithShell. The Zurück and Vor
 * actions follow the browser's history through its availability signals.
 */
#include "windows/HelpForm.h"

#include "app/Shell.h"
#include "windows/WidgetShell.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QToolBar>

#include <algorithm>

namespace folianto {

namespace {

const QString HelpCaption = QStringLiteral("Hilfe – Folianto Reader");

bool isManualPage(const QUrl& url)
{
    // A link counts as a manual page only when it is a qrc resource whose path begins with the
    // path of HelpBaseUrl(). A qrc URL elsewhere in the resources returns false.
    return url.scheme() == QLatin1String("qrc") && url.path().startsWith(HelpBaseUrl().path());
}

bool isDesktopAddress(const QUrl& url)
{
    // The scheme is lowered first, so "HTTPS:" passes too. file, ftp and every other scheme return
    // false.
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http") || scheme == QLatin1String("mailto");
}

// The window of the process and the shell it opens web links with; the
// window goes when the application ends.
struct SharedHelp
{
    // The QPointer becomes null once the window is deleted, and that is how ShowHelp knows it must
    // build a new one.
    QPointer<HelpForm> window;
    // The window keeps a reference to this shell, so the shell lives in the same static as the
    // window pointer.
    WidgetShell shell;
};

SharedHelp& sharedHelp()
{
    static SharedHelp help;
    return help;
}

}

HelpForm::HelpForm(Prompts& prompts, GlobalUserData& userData, Shell& shell, QWidget* parent)
    : QMainWindow(parent)
    , m_prompts(prompts)
    , m_userData(userData)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("HilfeFenster"));
    setWindowTitle(HelpCaption);
    // An open help window must not keep the program alive once the library closes.
    setAttribute(Qt::WA_QuitOnClose, false);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HilfeText"));
    // Both are off so that every click, manual pages included, reaches FollowLink through
    // anchorClicked instead of being loaded or opened by the browser itself.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    // Relative image and page references inside the manual are looked up in the resource folder.
    m_browser->setSearchPaths({ HelpResourceFolder });
    setCentralWidget(m_browser);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpForm::FollowLink);

    auto makeAction = [this](const char* name, const QString& caption, const char* icon, const QKeySequence& key) {
        auto* action = new QAction(QIcon::fromTheme(QString::fromLatin1(icon)), caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        // WindowShortcut makes the keys act only while this window is active, so Esc here does not
        // close another window.
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        return action;
    };
    m_back = makeAction("ZurueckAction", QStringLiteral("&Zurück"), "go-previous", QKeySequence(Qt::ALT | Qt::Key_Left));
    m_forward = makeAction("VorAction", QStringLiteral("&Vor"), "go-next", QKeySequence(Qt::ALT | Qt::Key_Right));
    m_home = makeAction("InhaltAction", QStringLiteral("&Inhalt"), "go-home", QKeySequence(Qt::ALT | Qt::Key_Home));
    QAction* close = makeAction("SchliessenAction", QStringLiteral("&Schließen"), "window-close", QKeySequence(Qt::Key_Escape));
    // Both stay disabled until the browser reports history through backwardAvailable and
    // forwardAvailable, connected below.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    // Inhalt goes through showPage, so it becomes a history step that Zurück can undo.
    connect(m_home, &QAction::triggered, this, [this] { showPage(HelpUrl(HelpContext::TableOfContents)); });
    connect(close, &QAction::triggered, this, &QWidget::close);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);

    QToolBar* bar = addToolBar(QStringLiteral("Navigation"));
    bar->setObjectName(QStringLiteral("HilfeNavigation"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addAction(m_back);
    bar->addAction(m_forward);
    bar->addAction(m_home);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
}

HelpForm::~HelpForm() = default;

void HelpForm::ShowContext(HelpContext context)
{
    // The page is loaded before showing, so a window shown for the first time already has its
    // content.
    showPage(HelpUrl(context));
    // A minimized window is restored with showNormal; any other window is shown as it is.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    // Raising and activating brings a reused window in front of the one that asked for help.
    activateWindow();
}

void HelpForm::FollowLink(const QUrl& link)
{
    // A relative link such as "#abschnitt" or "kapitel2.html" is made absolute against the shown
    // page before it is classified.
    const QUrl target = m_browser->source().resolved(link);
    if (isManualPage(target)) {
        showPage(target);
        return;
    }
    if (isDesktopAddress(target))
        OpenWithShell(m_prompts, m_userData, m_shell, true, target.toString());
    // Files, programs and other schemes are never started from the manual.
}

void HelpForm::showPage(const QUrl& url)
{
    // The same page with another anchor only scrolls; setSource takes care of
    // both and records the step for "Zurück".
    m_browser->setSource(url);
}

HelpForm* ShowHelp(QWidget* from, HelpContext context, Prompts& prompts, GlobalUserData& userData)
{
    SharedHelp& help = sharedHelp();
    if (!help.window) {
        // Created without a parent, so the window is top-level and does not go away with `from`.
        help.window = new HelpForm(prompts, userData, help.shell);
        // Deleted explicitly at quit because it has no parent. If it was already deleted, data()
        // is null and the delete does nothing.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete sharedHelp().window.data(); });
        // Beside the window it was asked from, on that window's screen.
        QScreen* screen = from ? from->screen() : QGuiApplication::primaryScreen();
        // Without any screen, a 1024×768 area is assumed.
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        // At most 900×800, otherwise three fifths of the width and nine tenths of the height. For
        // example, an area of 1280×720 gives 768×648.
        const QSize size(std::min(900, area.width() * 3 / 5), std::min(800, area.height() * 9 / 10));
        help.window->resize(size);
        // The window is placed a twentieth of the area width in from the right edge and centred
        // vertically. With an area at (0,0) of 1920×1040 and a size of 900×800: x = 1919 − 900 −
        // 96 = 923 and y = 0 + 120 = 120.
        help.window->move(area.right() - size.width() - area.width() / 20, area.top() + (area.height() - size.height()) / 2);
    }
    // Runs for a new and a reused window alike, so every call loads the page and raises the
    // window.
    help.window->ShowContext(context);
    return help.window;
}

}
