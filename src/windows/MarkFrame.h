#pragma once

#include <QWidget>

namespace folianto {

class Band;
class BandForm;
class Globals;
class NavBar;
class Prompts;
class StellenFrame;

// The volume window's marks panel: "Markierungen verwalten" with the window's
// clear, load and save commands, and "Markierungen" with the marks list.
class MarkFrame : public QWidget
{
    Q_OBJECT
public:
    MarkFrame(Band& band, Globals& globals, Prompts& prompts, QWidget* parent = nullptr);

    StellenFrame* Passages() const { return m_passages; }
    NavBar* navBar() const { return m_navBar; }

private:
    NavBar* m_navBar = nullptr;
    StellenFrame* m_passages = nullptr;
};

// Puts the marks panel into the window and binds the "&Marker" menu, the edit
// commands, the page menu's "Markierung kommentieren" and the repaints of
// changed marks to it.
MarkFrame* AddMarksPanel(BandForm& window, Band& band, Globals& globals, Prompts& prompts);

}
