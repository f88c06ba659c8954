/*
 * Shows one HTML page in an HTMLForm window that stacks an HtmlView (a QTextBrowser) over a plain
 * source view. The viewer asks the form for every resource. Resource caches the answers per page,
 * and loadResource serves pictures from the image service and files only from inside the base
 * folder. Clicks pass the link as written to FollowLink, which hands web and register links to
 * HtmlServices or loads another page through pageBytes. One process-wide HtmlPlacement is read by
 * ShowHtml to place each new window and written by closeEvent.
 */
#include "windows/HTMLForm.h"

#include "app/Cp1252.h"
#include "app/Globals.h"
#include "app/Paths.h"
#include "app/RegularFile.h"
#include "app/Shell.h"
#include "app/Util.h"
#include "volume/Band.h"
#include "volume/HTMLStream.h"
#include "volume/HtmlPage.h"
#include "windows/HtmlFindDialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QVBoxLayout>

namespace folianto {

namespace {

// Pages and what they refer to are small; anything larger is no part of a page.
constexpr qint64 MaxResourceSize = 32 * 1024 * 1024;

// The viewer: resources come from the window, links go to it.
class HtmlView : public QTextBrowser
{
public:
    HtmlView(HTMLForm& form, QWidget* parent)
        : QTextBrowser(parent)
        , m_form(form)
    {
    }

    // The link as written in the page, when the last click was on it; the
    // viewer's own form of a link normalises what the register link rule reads.
    QString TakeClickedHref(const QUrl& url)
    {
        // swap leaves m_clickedHref empty, so an anchor from an earlier click is never reused. The
        // raw href is only used when it parses to the same URL the viewer reports. Otherwise the
        // viewer's encoded form is used.
        QString href;
        href.swap(m_clickedHref);
        if (href.isEmpty() || QUrl(href) != url)
            return url.toString(QUrl::FullyEncoded);
        return href;
    }

    // Every image and style sheet the document needs goes through the form's cache.
    QVariant loadResource(int type, const QUrl& name) override { return m_form.Resource(type, name); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Recorded before the base handler runs, because QTextBrowser emits anchorClicked from
        // inside it, and TakeClickedHref reads this value there.
        m_clickedHref = anchorAt(event->position().toPoint());
        QTextBrowser::mouseReleaseEvent(event);
    }

private:
    HTMLForm& m_form;
    QString m_clickedHref;
};

// Falls back from the program's screen data to the primary screen's available area, and then to a
// fixed 1024x768 area.
QRect workArea()
{
    if (Globals::exists())
        return Globals::instance().Screen().workArea;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Empty until the first Current() and again after Reset().
std::optional<HtmlPlacement>& placement()
{
    static std::optional<HtmlPlacement> current;
    return current;
}

}

// For a work area at 0,0 sized 1600x1200, the window starts at 200,150 with size 1200x900.
HtmlPlacement HtmlPlacement::Initial(const QRect& area)
{
    HtmlPlacement initial;
    initial.rect = QRect(area.left() + area.width() / 8, area.top() + area.height() / 8, area.width() * 3 / 4,
        area.height() * 3 / 4);
    return initial;
}

HtmlPlacement& HtmlPlacement::Current()
{
    if (!placement())
        placement() = Initial(workArea());
    return *placement();
}

void HtmlPlacement::Reset()
{
    placement().reset();
}

HTMLForm::HTMLForm(QWidget* owner, Band* band, QString baseFolder, HtmlServices services)
    : QWidget(owner, Qt::Window)
    , m_band(band)
    , m_baseFolder(std::move(baseFolder))
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("HtmlFenster"));
    // The form deletes itself when closed, so a pointer from ShowHtml is only usable while the
    // window is open.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);

    // Keeps the HtmlView type for the lambda below, which needs TakeClickedHref and not just
    // QTextBrowser.
    auto* viewer = new HtmlView(*this, m_stack);
    m_viewer = viewer;
    m_viewer->setObjectName(QStringLiteral("HtmlViewer"));
    m_viewer->setFrameShape(QFrame::NoFrame);
    // The browser navigates nowhere by itself. Every click ends in FollowLink.
    m_viewer->setOpenLinks(false);
    m_viewer->setOpenExternalLinks(false);
    // Selectable text with a caret, as the pages were always read.
    m_viewer->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    // The page background takes the window colour instead of the usual white edit base.
    QPalette palette = m_viewer->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    m_viewer->setPalette(palette);
    m_viewer->document()->setDefaultFont(QFont(QStringLiteral("Arial")));
    m_viewer->document()->setDocumentMargin(8);
    m_viewer->document()->setDefaultStyleSheet(
        QStringLiteral("pre, code, tt, kbd, samp { font-family: \"Courier New\"; }"));
    connect(m_viewer, &QTextBrowser::anchorClicked, this,
        [this, viewer](const QUrl& url) { FollowLink(viewer->TakeClickedHref(url)); });
    m_stack->addWidget(m_viewer);

    m_source = new QPlainTextEdit(m_stack);
    m_source->setObjectName(QStringLiteral("Quelltext"));
    m_source->setReadOnly(true);
    m_source->setFrameShape(QFrame::NoFrame);
    m_source->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_source->setFont(QFont(QStringLiteral("Courier New")));
    m_stack->addWidget(m_source);

    auto makeAction = [this](const char* name, const QString& caption, const QKeySequence& shortcut) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(shortcut);
        // Window context makes the shortcuts work whichever of the two views has focus.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        return a;
    };
    m_copy = makeAction("KopierenAction", QStringLiteral("Kopieren"), QKeySequence(Qt::CTRL | Qt::Key_C));
    m_find = makeAction("SuchenAction", QStringLiteral("Suchen"), QKeySequence(Qt::CTRL | Qt::Key_F));
    m_toggleSource = makeAction("QuelltextAction", QStringLiteral("Quelltext"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_toggleSource->setCheckable(true);
    connect(m_copy, &QAction::triggered, this, &HTMLForm::copySelection);
    connect(m_find, &QAction::triggered, this, &HTMLForm::askAndFind);
    connect(m_toggleSource, &QAction::triggered, this, &HTMLForm::toggleSource);
    for (QWidget* view : { static_cast<QWidget*>(m_viewer), static_cast<QWidget*>(m_source) }) {
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
        view->addActions({ m_copy, m_find, m_toggleSource });
    }
    // Has no caption and is not added to the context menus, so it only serves the Esc key.
    QAction* close = makeAction("SchliessenAction", QString(), QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QWidget::close);
}

HTMLForm::~HTMLForm() = default;

// Prefers a regular file inside the base folder. A missing file or one over MaxResourceSize falls
// through to the volume's HTML store. Empty bytes from the store count as not found.
QByteArray HTMLForm::pageBytes(const QString& pageName, bool& found) const
{
    found = false;
    if (pageName.isEmpty())
        return {};
    if (const std::optional<QString> file = FileBeside(pageName); file && QFileInfo(*file).isFile()) {
        QFile input(*file);
        if (OpenRegularFile(input) && input.size() <= MaxResourceSize) {
            found = true;
            return input.readAll();
        }
    }
    const HTMLStream* store = m_band ? m_band->HtmlStore() : nullptr;
    const QByteArray bytes = store ? store->ReadHtml(ToCp1252(pageName)) : QByteArray();
    found = !bytes.isEmpty();
    return bytes;
}

void HTMLForm::LoadPage(const QString& html, const QString& pageName)
{
    // A null string means "load by name", while an empty but non-null string shows an empty page.
    if (!html.isNull()) {
        m_sourceText = html;
    } else {
        bool found = false;
        m_sourceText = DecodeHtmlText(pageBytes(pageName, found));
    }
    showSource(pageName);
}

void HTMLForm::showSource(const QString& pageName)
{
    // Cleared before setHtml, because setHtml already asks for the new page's resources and they
    // must not be answered from the previous page's cache.
    m_resources.clear();
    m_viewer->setHtml(m_sourceText);
    m_source->setPlainText(m_sourceText);
    // The title is read after setHtml, which parses it from the page. Without one the page name is
    // used.
    const QString title = m_viewer->document()->metaInformation(QTextDocument::DocumentTitle).trimmed();
    setWindowTitle(title.isEmpty() ? pageName : title);
}

bool HTMLForm::ShowsSource() const
{
    return m_stack->currentWidget() == m_source;
}

std::optional<QString> HTMLForm::FileBeside(const QString& reference) const
{
    // Both base and path are canonicalised, so links and ".." are resolved before the check. A
    // file that does not exist gives an empty canonical path and so no result.
    if (m_baseFolder.isEmpty() || reference.isEmpty())
        return std::nullopt;
    const QString base = QFileInfo(m_baseFolder).canonicalFilePath();
    if (base.isEmpty())
        return std::nullopt;
    QString path = reference;
    if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        path = QUrl(path).toLocalFile();
    if (QFileInfo(path).isRelative())
        path = WithTrailingSlash(base) + path;
    // Only what lies inside the base folder: a page never reaches the rest of the disk.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // The comparison uses the base with a trailing slash, so base "/data" accepts "/data/a.css"
    // but not "/data2/a.css", nor "/data" itself. "../x" resolves outside the base and is
    // rejected.
    if (canonical.isEmpty() || !canonical.startsWith(WithTrailingSlash(base)))
        return std::nullopt;
    return canonical;
}

QVariant HTMLForm::Resource(int type, const QUrl& name)
{
    // The key holds the resource type, so the same URL asked for as an image and as a style sheet
    // is cached separately. Failures are cached as empty variants too.
    const QString key = QString::number(type) + QLatin1Char(' ') + name.toString();
    if (const auto known = m_resources.constFind(key); known != m_resources.constEnd())
        return *known;
    QVariant resource = loadResource(type, name);
    m_resources.insert(key, resource);
    return resource;
}

QVariant HTMLForm::loadResource(int type, const QUrl& name)
{
    // Any scheme other than file is refused, while scheme-less references are treated as paths.
    if (!name.scheme().isEmpty() && !name.isLocalFile())
        return {}; // nothing from the network
    const QString reference = name.isLocalFile() ? name.toLocalFile() : name.path();
    if (type == QTextDocument::ImageResource) {
        // A name that HtmlPictureName accepts is served only by the image service. A picture that
        // does not decode gives an empty result, with no fallback to the disk.
        if (const std::optional<QByteArray> picture = HtmlPictureName(reference)) {
            QImage image;
            image.loadFromData(PictureData(*picture));
            return image.isNull() ? QVariant() : QVariant(image);
        }
    }
    const std::optional<QString> file = FileBeside(reference);
    if (!file)
        return {};
    QFile input(*file);
    if (!OpenRegularFile(input) || input.size() > MaxResourceSize)
        return {};
    const QByteArray bytes = input.readAll();
    // Image bytes are handed back undecoded for the document to load, and everything else is
    // decoded to text.
    if (type == QTextDocument::ImageResource)
        return bytes;
    return DecodeHtmlText(bytes);
}

QByteArray HTMLForm::PictureData(const QByteArray& name)
{
    // Cleared first, so a missing service or a failed call returns empty bytes and not the
    // previous picture.
    m_imageStream.clear();
    if (!m_services.image || !m_services.image(name, m_imageStream))
        m_imageStream.clear();
    return m_imageStream;
}

void HTMLForm::FollowLink(const QString& link)
{
    // Web addresses are checked first, then register links, then local pages. Each of the first
    // two ends here even when its service is unset.
    if (IsWebAddress(link)) {
        if (m_services.webLink)
            m_services.webLink(link);
        return;
    }
    if (IsRegisterLink(link)) {
        if (m_services.registerLink)
            m_services.registerLink(DecodeRegisterLink(link));
        return;
    }
    const QUrl url(link);
    if (!url.scheme().isEmpty() && !url.isLocalFile())
        return; // no other kind of address is followed
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    // A bare fragment such as "#top" has an empty path, so the current page stays and is only
    // scrolled.
    if (!path.isEmpty()) {
        bool found = false;
        const QByteArray bytes = pageBytes(path, found);
        // An unknown page leaves the current one shown and skips the scroll.
        if (!found)
            return;
        m_sourceText = DecodeHtmlText(bytes);
        showSource(path);
    }
    if (url.hasFragment())
        m_viewer->scrollToAnchor(url.fragment());
}

bool HTMLForm::FindText(const QString& text, bool caseSensitive)
{
    if (text.isEmpty())
        return false;
    const QTextDocument::FindFlags flags = caseSensitive ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
    // Searches only the view on top, from its own cursor position.
    if (ShowsSource())
        return m_source->find(text, flags);
    return m_viewer->find(text, flags);
}

void HTMLForm::copySelection()
{
    // Copies the selection of the visible view only.
    const QTextCursor cursor = ShowsSource() ? m_source->textCursor() : m_viewer->textCursor();
    if (cursor.hasSelection())
        CopyToClipboard(cursor.selection().toPlainText());
}

void HTMLForm::askAndFind()
{
    QString text;
    bool caseSensitive = false;
    if (HtmlFindDialog::Ask(this, text, caseSensitive))
        FindText(text, caseSensitive);
}

void HTMLForm::toggleSource()
{
    m_stack->setCurrentWidget(ShowsSource() ? static_cast<QWidget*>(m_viewer) : static_cast<QWidget*>(m_source));
    // Sets the check state explicitly, so the action matches the view shown however the toggle was
    // reached.
    m_toggleSource->setChecked(ShowsSource());
    m_stack->currentWidget()->setFocus();
}

void HTMLForm::closeEvent(QCloseEvent* event)
{
    HtmlPlacement& remembered = HtmlPlacement::Current();
    remembered.maximized = isMaximized();
    // The rectangle is only recorded in the normal state, so a maximized close keeps the last
    // normal geometry for a later unmaximized window.
    if (!remembered.maximized && !isMinimized())
        remembered.rect = geometry();
    QWidget::closeEvent(event);
}

void HTMLForm::keyPressEvent(QKeyEvent* event)
{
    // Esc also closes while the shortcut is not active (the window just lost a dialog).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

HTMLForm* ShowHtml(QWidget* owner, Band* band, const QString& baseFolder, HtmlServices services, const QString& html,
    const QString& pageName)
{
    auto* form = new HTMLForm(owner, band, baseFolder, std::move(services));
    try {
        const HtmlPlacement& remembered = HtmlPlacement::Current();
        // A maximized placement skips setGeometry and opens through showMaximized instead.
        if (!remembered.maximized && remembered.rect.isValid())
            form->setGeometry(remembered.rect);
        form->LoadPage(html, pageName);
        if (remembered.maximized)
            form->showMaximized();
        else
            form->show();
    } catch (const std::exception&) {
        // A page too large for memory leaves no window behind.
        delete form;
        return nullptr;
    }
    return form;
}

}
