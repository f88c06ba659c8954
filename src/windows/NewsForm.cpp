/*
 * Shows server news in a modal dialog, with a tree view over a NewsModel that starts sorted newest
 * first. Hovering over a row puts the row's UrlRole text in the status bar, and leaving the list
 * clears it again. A double click, or Return or Enter on the current row, goes through OpenRow.
 * OpenRow checks the row and the trimmed address before handing it to OpenWithShell. ShowNews
 * builds the form on the stack and runs it with exec; showEvent sizes the columns and centres the
 * dialog once it appears.
 */
#include "windows/NewsForm.h"

#include "app/Shell.h"
#include "update/NewsModel.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace folianto {

// The news vector is moved into the model. The model, view and status bar all have the dialog as
// their parent, so Qt deletes them along with it.
NewsForm::NewsForm(
    std::vector<QuillonNews> news, Prompts& prompts, GlobalUserData& userData, Shell& shell, QWidget* owner)
    : QDialog(owner)
    , m_prompts(prompts)
    , m_userData(userData)
    , m_shell(shell)
    , m_model(new NewsModel(std::move(news), this))
    , m_view(new QTreeView(this))
    , m_statusBar(new QStatusBar(this))
{
    setWindowTitle(Caption);
    setModal(true);
    setSizeGripEnabled(false);
    m_view->setObjectName(QStringLiteral("NewsList"));
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setAllColumnsShowFocus(true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without mouse tracking the view emits entered only while a button is held, so the status bar
    // would not follow the pointer.
    m_view->setMouseTracking(true);
    m_view->setModel(m_model);
    m_view->header()->setSortIndicatorShown(true);
    m_view->header()->setSectionsClickable(true);
    m_view->header()->setStretchLastSection(true);
    // The newest news first; clicking a header sorts by it, clicking it
    // again reverses.
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(NewsModel::DateColumn, Qt::DescendingOrder);
    // Key presses arrive at the view itself, but the Leave event used to clear the status bar
    // arrives at the viewport, so both need the filter.
    m_view->installEventFilter(this);
    connect(m_view, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) { OpenRow(index.row()); });
    connect(m_view, &QTreeView::entered, this, [this](const QModelIndex& index) {
        m_statusBar->showMessage(index.data(NewsModel::UrlRole).toString());
    });
    m_view->viewport()->installEventFilter(this);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&Schließen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    layout->addWidget(m_view);
    layout->addWidget(buttons);
    layout->addWidget(m_statusBar);
    resize(720, 360);
    // Selects the top row so that Enter works at once; an empty list has no row to select.
    if (m_model->rowCount() > 0)
        m_view->setCurrentIndex(m_model->index(0, 0));
}

// Column widths are fitted to the loaded contents here rather than in the constructor, and the
// dialog is centred after the base class has handled the show.
void NewsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_view->resizeColumnToContents(NewsModel::DateColumn);
    m_view->resizeColumnToContents(NewsModel::CategoryColumn);
    CentreOnMainWindow(*this);
    m_view->setFocus();
}

bool NewsForm::OpenRow(int row)
{
    // A row of -1, for example from an invalid index, returns false without asking the user
    // anything.
    if (row < 0 || row >= m_model->rowCount())
        return false;
    const QString address = m_model->item(row).url.trimmed();
    if (!IsOpenableNewsAddress(address))
        return false;
    return OpenWithShell(m_prompts, m_userData, m_shell, true, address);
}

bool NewsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        // Return and the keypad's Enter both open the current row. Returning true consumes the
        // key, so the view and the dialog's default-button handling never see it.
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_view->currentIndex().isValid()) {
            OpenRow(m_view->currentIndex().row());
            return true;
        }
    }
    if (watched == m_view->viewport() && event->type() == QEvent::Leave)
        m_statusBar->clearMessage();
    return QDialog::eventFilter(watched, event);
}

// Walks up from the owner: for a dialog owned by a dialog owned by the main window, the walk goes
// from the owner dialog to the main window and stops there, because the main window has no parent.
// Without an owner the dialog stays where it is.
void CentreOnMainWindow(QWidget& dialog)
{
    QWidget* anchor = dialog.parentWidget();
    while (anchor && anchor->window()->parentWidget())
        anchor = anchor->window()->parentWidget();
    if (!anchor)
        return;
    const QRect area = anchor->window()->frameGeometry();
    // Subtracts the centre of a dialog-sized rectangle placed at the origin. With the anchor
    // centred at (500,400) and a 720x360 frame, the rectangle's centre is (359,179), so the
    // top-left corner goes to (141,221).
    dialog.move(area.center() - QRect(QPoint(), dialog.frameGeometry().size()).center());
}

void ShowNews(const std::vector<QuillonNews>& news, Prompts& prompts, GlobalUserData& userData, Shell& shell,
    QWidget* owner)
{
    // The news is copied into the constructor's by-value parameter; exec then blocks until the
    // dialog is closed.
    NewsForm form(news, prompts, userData, shell, owner);
    form.exec();
}

}
