#pragma once

#include "windows/ImageForm.h"
#include "windows/PictureThumbs.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QMenu;
class QPushButton;

namespace folianto {

class Band;
class BandForm;
class InhaltFrame;
class EditMRU;
class Globals;
class ImageGrid;
class NavBar;
class Prompts;
class Shell;

// The pictures panel of the volume window: a keyword search over the
// pictures' texts and the thumbnails of the pictures on the selected pages.
// A click asks for the picture's page; a double-click opens the picture.
class ThumbsFrame : public QWidget
{
    Q_OBJECT
public:
    ThumbsFrame(Band& band, Globals& globals, Prompts& prompts, Shell* shell, QWidget* parent = nullptr);

    // Fills the grid on the first showing only.
    void ShowFirstTime();
    // After a change of the volume's selection of pages.
    void Refill();
    void ApplyOptions();
    // Lists the pictures matching the keyword field (all without keywords).
    void Search();
    void SearchAll();

    ImageGrid* grid() const { return m_grid; }
    NavBar* navBar() const { return m_navBar; }
    EditMRU* keywordsEdit() const { return m_keywords; }
    QString resultsCaption() const;
    void OpenFocused();
    void EditFocused();
    void PrintSelected();

signals:
    void pageRequested(int page, bool toText);

protected:
    void showEvent(QShowEvent* event) override;

private:
    PictureRequest request(int gridIndex) const;

    Band& m_band;
    Globals& m_globals;
    Prompts& m_prompts;
    Shell* m_shell;
    ThumbOptions m_options;
    NavBar* m_navBar;
    int m_resultsGroup = 0;
    EditMRU* m_keywords;
    QComboBox* m_mode;
    QCheckBox* m_case;
    QCheckBox* m_tolerant;
    ImageGrid* m_grid;
    QMenu* m_menu;
    bool m_filled = false;
};

// Puts the pictures panel into a volume window, for volumes with pictures to
// preview: clicks turn the page, a new restriction of the contents refills it,
// and the window's picture windows close with it.
void AddPicturesPanel(BandForm& window, Band& band, Globals& globals, Prompts& prompts, InhaltFrame& contents);

}
