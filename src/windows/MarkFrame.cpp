/*
 * Builds the marks side panel of a volume window and wires it to the window. The panel is a
 * NavBar: its first group takes the window's clear, load and save actions, and its second holds a
 * StellenFrame set up for marks. AddMarksPanel hands the panel and the frame to the window and
 * forwards passage requests and change notices. It connects each marker action so that it first
 * shows the marks list and then runs its command on the frame.
 */
#include "windows/MarkFrame.h"

#include "annotations/Stellen.h"
#include "volume/Band.h"
#include "windows/BandForm.h"
#include "windows/NavBar.h"
#include "windows/SeitenpanelFrame.h"
#include "windows/StellenFrame.h"
#include "windows/StellenGrid.h"

#include <QAction>
#include <QVBoxLayout>

namespace folianto {

MarkFrame::MarkFrame(Band& band, Globals& globals, Prompts& prompts, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MarkPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navBar = new NavBar(this);
    layout->addWidget(m_navBar);
    // Group 0 stays empty here; AddMarksPanel adds the marker commands to it.
    m_navBar->addGroup(QStringLiteral("Markierungen verwalten"));
    const int list = m_navBar->addGroup(QStringLiteral("Markierungen"));
    m_passages = new StellenFrame(band, globals, prompts, this);
    m_passages->setObjectName(QStringLiteral("MarkFrame"));
    m_passages->Setup(Stellen::MarkKind);
    // With stretch on, the list takes the height that the collapsed command group leaves.
    m_navBar->setGroupWidget(list, m_passages, true);
    m_navBar->setExpanded(0, false);
    m_navBar->setExpanded(list, true);
}

MarkFrame* AddMarksPanel(BandForm& window, Band& band, Globals& globals, Prompts& prompts)
{
    // Without an open volume or passages of the mark kind, no panel is made and the caller gets
    // nullptr.
    if (!band.IsOpen() || !band.Passages(Stellen::MarkKind))
        return nullptr;
    auto* panel = new MarkFrame(band, globals, prompts);
    StellenFrame* frame = panel->Passages();
    window.SetLeftPanel(BandForm::MarkerPanel, panel);
    window.SetMarksFrame(frame);
    QObject::connect(frame, &StellenFrame::showPassage, &window,
        [&window, frame](int mode, bool toText, int from, int to, int page) {
            window.RequestPage(frame, mode, toText, from, to, page);
        });
    QObject::connect(frame, &StellenFrame::passagesChanged, &window, [&window](int code) {
        // The page panel is looked up on each change, so a page panel present at that time is
        // reached even if it was added later.
        if (SeitenpanelFrame* pages = window.PagePanel())
            pages->MarksChanged(code);
    });
    // This request is bound only if the window already has a page panel at this point.
    if (SeitenpanelFrame* pages = window.PagePanel())
        QObject::connect(pages, &SeitenpanelFrame::commentMarkRequested, frame,
            [frame](int page, int first, int last) { frame->EditPassageAt(page, first, last); });
    // The marker commands act on the marks list: it comes into view first,
    // before any question or file dialog of the command.
    QAction* showMarks = window.action(QStringLiteral("MarkStellenAction"));
    for (const char* name : { "ClearMarkerAction", "LoadMarkerAction", "SaveMarkerAction" }) {
        if (QAction* action = window.action(QString::fromLatin1(name)); action && showMarks)
            QObject::connect(action, &QAction::triggered, showMarks, &QAction::trigger);
    }
    // These connections come after the show connections above. Qt calls a signal's slots in the
    // order they were connected, so the marks list is shown before the command runs.
    const std::pair<const char*, void (StellenFrame::*)()> commands[] = {
        { "ClearMarkerAction", &StellenFrame::ClearPassages },
        { "LoadMarkerAction", &StellenFrame::LoadPassageFile },
    };
    for (const auto& [name, command] : commands) {
        if (QAction* action = window.action(QString::fromLatin1(name))) {
            MarkHandled(action);
            QObject::connect(action, &QAction::triggered, frame, command);
            // The commands go into group 0, "Markierungen verwalten".
            panel->navBar()->addAction(0, action);
        }
    }
    if (QAction* save = window.action(QStringLiteral("SaveMarkerAction"))) {
        MarkHandled(save);
        QObject::connect(save, &QAction::triggered, frame, [frame] { frame->SavePassageFileAs(); });
        panel->navBar()->addAction(0, save);
    }
    frame->Grid()->SetAutoWidth(true);
    return panel;
}

}
