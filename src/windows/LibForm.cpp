#include "windows/LibForm.h"

#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "windows/WindowPlacement.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>

namespace folianto {

LibForm::LibForm(Globals& globals, QWidget* parent)
    : QMainWindow(parent)
    , m_globals(globals)
{
    setWindowTitle(Caption);
    createMenus();
    restorePlacement();
}

void LibForm::createMenus()
{
    QMenu* library = menuBar()->addMenu(QStringLiteral("&Bibliothek"));
    QAction* quit = library->addAction(QStringLiteral("&Beenden"));
    quit->setObjectName(QStringLiteral("BeendenAction"));
    quit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(quit, &QAction::triggered, this, &QWidget::close);
}

void LibForm::restorePlacement()
{
    GlobalUserData& user = m_globals.UserData();
    setGeometry(ClampToWorkArea(user.LibWindowRect(), m_globals.Screen().workArea));
    if (user.get(UserPrefs::LibWindowMaximized))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void LibForm::savePlacement()
{
    GlobalUserData& user = m_globals.UserData();
    const bool maximized = isMaximized();
    user.set(UserPrefs::LibWindowMaximized, maximized);
    if (!maximized)
        user.SetLibWindowRect(geometry());
}

void LibForm::closeEvent(QCloseEvent* event)
{
    savePlacement();
    event->accept();
}

}
