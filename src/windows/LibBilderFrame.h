#pragma once

#include "windows/ImageForm.h"
#include "windows/PictureThumbs.h"

#include <QWidget>

#include <vector>

class QMenu;
class QPushButton;

namespace folianto {

class Baende;
class Band;
class Globals;
class ImageGrid;
class ImageLibrary;
class NavBar;
class Prompts;
class Shell;
class SuchbereichFrame;

// The image search of the library window: keywords over the pictures' texts
// of every volume in the search range, the hits as one thumbnail grid. The
// containers it opened stay open until the next search or ReleaseData.
class LibBilderFrame : public QWidget
{
    Q_OBJECT
public:
    LibBilderFrame(Baende& baende, Globals& globals, Prompts& prompts, Shell* shell, QWidget* parent = nullptr);
    ~LibBilderFrame() override;

    void Search();
    // Clears the grid and closes the containers.
    void ReleaseData();
    void ApplyOptions();
    // The library was minimized and restored: a search over the marked
    // volumes runs again when the panel is shown next.
    void MarkStale();

    ImageGrid* grid() const { return m_grid; }
    SuchbereichFrame* range() const { return m_range; }
    NavBar* navBar() const { return m_navBar; }
    int OpenContainers() const { return static_cast<int>(m_sources.size()); }
    // kind 0 open, 1 image editor, 2 print.
    void OpenFocused(int kind);
    void OpenVolumeOfFocused();

signals:
    void openVolumeAt(Band* band, int page);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Source
    {
        Band* band;
        ImageLibrary* container;
    };
    PictureRequest request(int gridIndex) const;
    QString caption(int count) const;

    Baende& m_baende;
    Globals& m_globals;
    Prompts& m_prompts;
    Shell* m_shell;
    ThumbOptions m_options;
    std::vector<Source> m_sources;
    NavBar* m_navBar;
    int m_resultsGroup = 0;
    SuchbereichFrame* m_range;
    ImageGrid* m_grid;
    QMenu* m_menu;
    bool m_stale = false;
    bool m_searching = false;
};

}
