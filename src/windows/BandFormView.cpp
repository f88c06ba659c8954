// The volume window's view: compact mode, tool bar and quick-select bar,
// and the window's placement kept per volume.
#include "windows/BandForm.h"

#include "app/AskOnce.h"
#include "app/BandUserData.h"
#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "app/Prompts.h"
#include "display/PageQueries.h"
#include "volume/Band.h"
#include "volume/Inhalt.h"
#include "windows/NavBar.h"
#include "windows/PagePanelLayout.h"
#include "windows/PaneRow.h"
#include "windows/SeitenpanelFrame.h"
#include "windows/SimpleViewers.h"
#include "windows/WindowPlacement.h"

#include <QAction>
#include <QMenuBar>
#include <QToolBar>

namespace folianto {

// Entering compact mode saves the normal placement, hides the menu, toolbar and trackbar, and uses
// the compact rectangle kept for the volume; leaving reverses these steps and returns to the saved
// layout.
void BandForm::SetCompact(bool on)
{
    if (on == m_compact)
        return;
    QAction* schnellwahl = action(QStringLiteral("SchnellwahlAction"));
    if (on) {
        schnellwahl->setEnabled(false);
        // Placement is saved from a normal window, so a maximised or minimised window is restored
        // first.
        if (isMaximized() || isMinimized())
            showNormal();
        // Has to run while m_compact is still false; otherwise the normal geometry would be stored
        // as the compact rectangle.
        savePlacement();
        m_compact = true;
        m_navBar->show();
        schnellwahl->setChecked(true);
        m_panelActions[TextPanel]->setVisible(true);
        // The toolbar's visibility and the trackbar's position are remembered here and put back on
        // leaving.
        m_savedToolbarVisible = m_toolbar->isVisible();
        m_toolbar->hide();
        menuBar()->hide();
        m_paneRow->SetCompact(true);
        m_savedTrackbarPos = m_pagePanel->TrackbarPosition();
        m_pagePanel->SetTrackbarPosition(TrackbarPos::Hidden);
        m_savedMode = m_pageMode;
        setLayoutAction(-1);
        action(QStringLiteral("CompactAction"))->setChecked(true);
        const QRect compact = m_band && m_band->UserState() ? m_band->UserState()->CompactRect() : QRect();
        // A valid compact rectangle is clamped to the screen's work area; an invalid one leaves
        // the geometry as it is.
        if (compact.isValid())
            setGeometry(ClampToWorkArea(compact, m_globals.Screen().workArea));
        m_pageMode = PageMode::Compact;
        relayout();
        fitCompactWindow();
        action(QStringLiteral("CompactShowTextAction"))->trigger();
        return;
    }
    // The compact geometry is stored before m_compact is cleared.
    if (m_band && m_band->UserState())
        m_band->UserState()->SetCompactRect(geometry());
    m_compact = false;
    action(QStringLiteral("CompactAction"))->setChecked(false);
    schnellwahl->setEnabled(true);
    m_panelActions[TextPanel]->setVisible(false);
    menuBar()->show();
    m_toolbar->setVisible(m_savedToolbarVisible);
    m_paneRow->SetCompact(false);
    m_pagePanel->SetTrackbarPosition(m_savedTrackbarPos);
    restorePlacement();
    // The current mode is cleared to -1 before the saved one is applied; a saved mode below 0
    // falls back to one page.
    m_pageMode = -1;
    setLayoutAction(m_savedMode);
    SetPageMode(m_savedMode < 0 ? PageMode::OnePage : m_savedMode);
    // The contents panel comes back without the one-page rule of its action:
    // leaving compact mode returns to the layout used before it.
    selectQuickItem(InhaltPanel);
    ShowLeftPanel(InhaltPanel);
}

void BandForm::toggleToolbar(bool on)
{
    // Hiding the bar is asked once through AskOnce; a refusal checks the action again and keeps
    // the bar.
    if (!on && !AskOnce(m_prompts, m_globals.UserData(), QStringLiteral("SymbolBar"))) {
        action(QStringLiteral("SymbolleisteAction"))->setChecked(true);
        return;
    }
    m_toolbar->setVisible(on);
}

void BandForm::toggleQuickSelect(bool on)
{
    // Same rule as the toolbar: a refused hide checks the action again and keeps the quick-select
    // bar.
    if (!on && !AskOnce(m_prompts, m_globals.UserData(), QStringLiteral("QuickBar"))) {
        action(QStringLiteral("SchnellwahlAction"))->setChecked(true);
        return;
    }
    m_navBar->setVisible(on);
}

void BandForm::restorePlacement()
{
    if (!m_band || !m_band->UserState())
        return;
    const QRect stored = m_band->UserState()->WindowRect();
    // An invalid stored rectangle leaves the window where it is.
    if (stored.isValid())
        setGeometry(ClampToWorkArea(stored, m_globals.Screen().workArea));
}

void BandForm::savePlacement()
{
    if (!m_band || !m_band->UserState())
        return;
    BandUserData& user = *m_band->UserState();
    // In compact mode only the compact rectangle is stored.
    if (m_compact) {
        user.SetCompactRect(geometry());
        return;
    }
    user.set(BandPrefs::WindowMaximized, isMaximized());
    // The maximised flag is always stored, but the normal rectangle only from a window that is
    // neither maximised nor minimised.
    if (!isMaximized() && !isMinimized())
        user.SetWindowRect(geometry());
}

}
