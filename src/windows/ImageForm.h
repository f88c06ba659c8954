#pragma once

#include "windows/ImZoomForm.h"
#include "windows/ImageViewRules.h"

#include <QByteArray>
#include <QImage>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <utility>

class QAction;
class QLabel;
class QPagedPaintDevice;
class QTextEdit;
class QToolBar;

namespace folianto {

class Band;
class Globals;
class ImageGrid;
class ImageLibrary;
class PictureView;
class Prompts;
class Shell;

// What a picture window needs of the window that opens it.
struct PictureContext
{
    Globals* globals = nullptr;
    Prompts* prompts = nullptr;
    Shell* shell = nullptr;
    // Library window: opens a volume at a page ("Band öffnen", the caption).
    std::function<void(Band&, int)> openVolumeAt;
    // The volume and container of a grid item's source (library grids list
    // pictures of many volumes); none: the request's own.
    std::function<std::pair<Band*, ImageLibrary*>(int)> sourceOf;
};

struct PictureRequest
{
    QWidget* owner = nullptr;
    Band* band = nullptr;
    ImageLibrary* container = nullptr;
    QByteArray name;
    bool fromList = false;
    bool highResolution = false;
    bool newWindow = false;
    bool fromLibrary = false;
    ImageGrid* grid = nullptr;
    int gridIndex = -1;
    PictureContext context;
};

// A picture window: the picture in the resolution the view needs, zoom
// steps, the tools Standard / Ausschnittvergrößerung / Lupe, the caption
// panel, full screen, stepping through the grid it was opened from, and
// save, copy, print and the external editor.
class ImageForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit ImageForm(QWidget* owner);
    ~ImageForm() override;

    // Loads the picture of the request in `resolution` (with fallback to a
    // smaller one); false, with the window unchanged, when it cannot be loaded.
    bool ShowPicture(const PictureRequest& request, int resolution);

    void Zoom(int delta);
    // Loads the largest resolution, keeping the selection in proportion.
    bool LoadLargest();
    void SetTool(int tool);
    void SetViewFlags(int flags);
    void Step(int delta);
    void SaveAs();
    void CopyPicture();
    // Prints fitted to one page; `hidden` windows print what they hold.
    void Print(bool hidden = false);
    void PrinterSetup();
    void EditInEditor();
    // A region drawn with the region tool (picture pixels).
    void RegionSelected(const QRect& region);
    // Prints the picture fitted to the page of any paged device.
    static bool PrintFitted(const QImage& image, QPagedPaintDevice& device);
    // The file the external editor gets: in a private temporary folder, the
    // picture name cleaned to letters, digits, "-" and "_", lower case.
    static QString EditorFileName(const QString& privateFolder, const QByteArray& pictureName);

    QWidget* Owner() const { return m_owner; }
    const QByteArray& PictureName() const { return m_name; }
    int Resolution() const { return m_resolution; }
    int ZoomStep() const { return m_step; }
    int ViewFlags() const { return m_flags; }
    int GridIndex() const { return m_gridIndex; }
    const QImage& Picture() const { return m_image; }
    QRect Selection() const { return m_selection; }
    PictureView* View() const { return m_view; }
    QTextEdit* CaptionPanel() const { return m_caption; }
    ImZoomForm* ZoomForm() const { return m_zoomForm; }
    QAction* action(const QString& name) const;
    void RefreshBars();
    // The work area the region enlargement fills (overridable for tests).
    void SetWorkArea(const QRect& area) { m_workArea = area; }
    QRect WorkArea() const;

signals:
    void closedWindow(ImageForm* window);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createMenus();
    bool load(int resolution);
    void applyZoom();
    void showZoomLevel();
    void updateCaption();
    int nextLargerResolution() const;
    QAction* makeAction(const char* name, const QString& caption, const QKeySequence& shortcut = {});

    QPointer<QWidget> m_owner;
    PictureRequest m_request;
    Band* m_band = nullptr;
    ImageLibrary* m_container = nullptr;
    QByteArray m_name;
    int m_index = -1;
    int m_resolution = 0;
    int m_step = 1;
    int m_flags = ImageViewRules::InitialFlags;
    QRect m_selection;
    QPointer<ImageGrid> m_grid;
    int m_gridIndex = -1;
    bool m_fromLibrary = false;
    QImage m_image;
    QString m_captionText;
    PictureView* m_view = nullptr;
    QTextEdit* m_caption = nullptr;
    QToolBar* m_toolbar = nullptr;
    QLabel* m_zoomLabel = nullptr;
    QPointer<ImZoomForm> m_zoomForm;
    std::map<QString, QAction*> m_actions;
    QRect m_normalGeometry;
    QRect m_workArea;
};

}
