/*
 * Shows a plain-text table file in a stay-on-top tool window. ShowTableFile reads at most 4 MiB of
 * the file, decodes it as CP1252, splits it into lines and lets SplitTableFile take off a
 * "{titel}" line as the window title. The constructor measures the longest line and the line
 * height, and fitInto sizes the window through TabFormSize and centres it, first with an assumed
 * frame. After the window is framed, event() fits it once more with the real frame. Esc or a
 * double click closes the window, which deletes itself on close.
 */
#include "windows/TabForm.h"

#include "app/Cp1252.h"
#include "app/RegularFile.h"
#include "volume/VolumeFolder.h"
#include "windows/FocusReturn.h"

#include <QApplication>
#include <QFile>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace folianto {

namespace {

// This margin is added to both the text width and the text height.
constexpr int Margin = 24;
// When one scroll bar appears, this much room is added on the other axis.
constexpr int ScrollBarRoom = 24;
constexpr int ViewInset = 8;
// The assumed border width on each side, used until the real frame is known.
constexpr int FrameBorder = 4;
// Large files are shown only in part rather than held whole in the view.
constexpr qint64 MaxTableBytes = 4 * 1024 * 1024;

QFont tableFont()
{
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

bool isEscape(QEvent* event)
{
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is ignored, but any other modifier makes the key not count; Shift+Esc, for
    // example, returns false.
    return key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QStringList splitLines(const QString& text)
{
    QString unified = text;
    // For example, "a\r\nb\rc\n" becomes "a\nb\nc\n".
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Splitting "a\nb\n" gives three parts, the last one empty; an empty text gives one empty
    // part, which is then removed, leaving an empty list.
    QStringList lines = unified.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast(); // the line end of the last line starts no line
    return lines;
}

}

TableFileText SplitTableFile(QStringList lines)
{
    TableFileText text;
    // Only the first seven characters are compared, ignoring case, and the rest is not trimmed:
    // "{TITEL} Preise" gives the title " Preise".
    if (!lines.isEmpty() && lines.front().left(7).toLower() == QLatin1String("{titel}")) {
        text.title = lines.front().mid(7);
        lines.removeFirst();
    } else {
        text.title = QStringLiteral(" ");
    }
    text.lines = std::move(lines);
    return text;
}

TabFormGeometry TabFormSize(int longestLineWidth, int lineCount, int lineHeight, QSize workArea)
{
    TabFormGeometry g;
    int w = longestLineWidth + Margin;
    int h = lineCount * lineHeight + Margin;
    const int maxWidth = workArea.width() - 8;
    const int maxHeight = workArea.height() - 8;
    const bool tooWide = w > maxWidth;
    // Both flags are decided from the size without padding; the room for a bar is added afterwards
    // and the result is clamped.
    const bool tooHigh = h > maxHeight;
    g.verticalScrollBar = tooHigh;
    g.horizontalScrollBar = tooWide;
    if (tooHigh)
        w += ScrollBarRoom;
    if (tooWide)
        h += ScrollBarRoom;
    w = std::min(w, maxWidth);
    h = std::min(h, maxHeight);
    g.client = QSize(w, h);
    g.view = QRect(ViewInset, ViewInset, w - 2 * ViewInset, h - 2 * ViewInset);
    return g;
}

TabForm::TabForm(const QString& fileName, const TableFileText& text, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_fileName(fileName)
    , m_view(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("TabForm"));
    // Every path that closes the window also deletes it, so a pointer returned by ShowTableFile
    // must not be used after the window closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(text.title);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    m_view->setObjectName(QStringLiteral("TabText"));
    m_view->setReadOnly(true);
    m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setFont(tableFont());
    m_view->setPlainText(text.lines.join(QLatin1Char('\n')));
    // A zero cursor width hides the caret; event() sets it to zero again each time the window is
    // activated.
    m_view->setCursorWidth(0);
    m_view->viewport()->installEventFilter(this);
    // Filters are installed on both objects: double clicks arrive at the viewport, and key events
    // arrive at the view.
    m_view->installEventFilter(this);

    // The longest line by characters (the first of equally long ones), measured in the view's font.
    const QFontMetrics metrics(m_view->font());
    QString longest;
    for (const QString& line : text.lines) {
        if (line.size() > longest.size())
            longest = line;
    }
    m_longestLineWidth = metrics.horizontalAdvance(longest);
    m_lineCount = static_cast<int>(text.lines.size());
    m_lineHeight = metrics.lineSpacing();
    // Until the window manager has framed the window, room is kept for a
    // title bar and borders of the usual size.
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    // This first fit assumes a frame two borders wide and a title bar plus two borders high.
    fitInto(workArea(), QSize(2 * FrameBorder, titleBar + 2 * FrameBorder));
}

QRect TabForm::workArea() const
{
    const QWidget* owner = parentWidget();
    // The owner's screen is used when there is one; otherwise the primary screen is used.
    return (owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen())->availableGeometry();
}

void TabForm::fitInto(const QRect& work, QSize frame)
{
    // The frame is taken off the work area so that the client size plus the frame fits inside it.
    m_geometry = TabFormSize(m_longestLineWidth, m_lineCount, m_lineHeight, work.size() - frame);
    m_view->setHorizontalScrollBarPolicy(m_geometry.horizontalScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(m_geometry.verticalScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_view->setGeometry(m_geometry.view);
    resize(m_geometry.client);
    // The frame, title bar included, centred in the work area.
    const QSize outer = m_geometry.client + frame;
    // For example, a work area at (0, 0) of 1000x700 and an outer size of 656x630 put the window
    // at (172, 35).
    move(work.x() + (work.width() - outer.width()) / 2, work.y() + (work.height() - outer.height()) / 2);
}

void TabForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TabForm::closeEvent(QCloseEvent* event)
{
    // The volume window behind takes the keys again.
    if (isActiveWindow())
        ReturnFocusTo(parentWidget());
    QWidget::closeEvent(event);
}

void TabForm::mouseDoubleClickEvent(QMouseEvent* event)
{
    Q_UNUSED(event);
    close();
}

bool TabForm::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on either watched object closes the window and is consumed.
    if (event->type() == QEvent::MouseButtonDblClick) {
        close();
        return true;
    }
    // Accepting the override means Esc arrives at the view as a key press instead of firing a
    // shortcut; the next branch then closes the window.
    if (watched == m_view && event->type() == QEvent::ShortcutOverride && isEscape(event)) {
        event->accept();
        return true;
    }
    if (watched == m_view && event->type() == QEvent::KeyPress && isEscape(event)) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TabForm::event(QEvent* event)
{
    // A read-only text shows no caret, also after the window comes back.
    if (event->type() == QEvent::WindowActivate)
        m_view->setCursorWidth(0);
    // Esc belongs to this window: the owner's Esc shortcut must not see it.
    if (event->type() == QEvent::ShortcutOverride && isEscape(event)) {
        event->accept();
        return true;
    }
    // Once framed, the window is fitted again with the frame it really has.
    if (!m_framed && (event->type() == QEvent::Move || event->type() == QEvent::Resize) && isVisible()) {
        const QSize frame = frameGeometry().size() - geometry().size();
        // An empty frame means the window is not yet framed. Setting m_framed makes this second
        // fit happen only once.
        if (!frame.isEmpty()) {
            m_framed = true;
            fitInto(workArea(), frame);
        }
    }
    return QWidget::event(event);
}

TabForm* ShowTableFile(QWidget* owner, const QString& path)
{
    QFile file(path);
    // An empty path or a file that cannot be opened returns nullptr, and no window is created.
    if (path.isEmpty() || !OpenRegularFile(file))
        return nullptr;
    // A longer file is cut at MaxTableBytes, even when the cut falls in the middle of a line.
    const TableFileText text = SplitTableFile(splitLines(FromCp1252(file.read(MaxTableBytes))));
    auto* form = new TabForm(path, text, owner);
    form->show();
    // Shown on top, it takes the keys at once: Esc closes it.
    form->raise();
    form->activateWindow();
    return form;
}

TabForm* ShowTableFile(QWidget* owner, const VolumeFolder& volume, const QString& name)
{
    // A name not found in "Tables" gives nullptr.
    const std::optional<QString> path = volume.findDataName(QStringLiteral("Tables"), name);
    return path ? ShowTableFile(owner, *path) : nullptr;
}

}
