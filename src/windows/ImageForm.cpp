/*
 * Window for one picture of an ImageLibrary container: a PictureView above a read-only caption,
 * with named actions made in createActions and looked up by name in createMenus and RefreshBars.
 * ShowPicture loads the picture a PictureRequest names and resets selection, zoom, caption and
 * bars; load swaps only the resolution and carries the selection over. Zoom, SetTool and
 * SetViewFlags share m_step and m_flags and load a larger stored resolution where the shown one
 * would be too coarse. Step moves through an attached grid model, or through neighbours in a band
 * with high-resolution images. A selected region opens an ImZoomForm, and closing writes the tool,
 * placement and window list back to PictureViewerSettings.
 */
#include "windows/ImageForm.h"

#include "app/Cp1252.h"
#include "volume/Band.h"
#include "volume/ImageLibrary.h"
#include "windows/ImZoomForm.h"
#include "windows/ImageGrid.h"
#include "windows/PictureView.h"
#include "windows/PictureWindows.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include <optional>

namespace folianto {

namespace {

// Captions are cut to this many characters before they are shown.
constexpr int CaptionLimit = 2048;

struct ActionInfo
{
    const char* name;
    const char* caption;
    QKeySequence shortcut;
};

}

ImageForm::ImageForm(QWidget* owner)
    : QMainWindow(owner, Qt::Window)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("ImageForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_view = new PictureView(central);
    // The filter sees the view's resizes, so the zoom label follows a fitted picture.
    m_view->installEventFilter(this);
    // The arrow keys step through the pictures rather than scroll the view.
    m_view->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_view, 1);
    m_caption = new QTextEdit(central);
    m_caption->setObjectName(QStringLiteral("Bildunterschrift"));
    m_caption->setReadOnly(true);
    m_caption->setFrameShape(QFrame::NoFrame);
    m_caption->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Mouse events of a QTextEdit arrive at its viewport, so the caption click is caught there.
    m_caption->viewport()->installEventFilter(this);
    layout->addWidget(m_caption);
    setCentralWidget(central);
    createActions();
    createMenus();
    connect(m_view, &PictureView::regionSelected, this, &ImageForm::RegionSelected);
    connect(m_view, &PictureView::stepRequested, this, &ImageForm::Step);
    connect(m_view, &PictureView::loupeClicked, this, [this](int delta, QPointF at) {
        // The clicked point stays in view, also when a larger resolution came in.
        const int before = m_image.width();
        Zoom(delta);
        // Zoom may load a wider image, so the point is scaled by the width ratio. A click at
        // (100,50) when the width grows from 800 to 1600 centres on (200,100). If nothing was
        // loaded the ratio is 1, and a zero width before leaves the point unchanged.
        m_view->CentreOn(before > 0 ? at * (static_cast<double>(m_image.width()) / before) : at);
    });
    // Restores the tool of the last closed window; SetTool clamps it to 0–2.
    SetTool(PictureViewerSettings().lastTool);
}

ImageForm::~ImageForm() = default;

QAction* ImageForm::makeAction(const char* name, const QString& caption, const QKeySequence& shortcut)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    addAction(a);
    // Registered under its object name; action() returns null for any name that was never made.
    m_actions[QString::fromLatin1(name)] = a;
    return a;
}

QAction* ImageForm::action(const QString& name) const
{
    const auto found = m_actions.find(name);
    return found == m_actions.end() ? nullptr : found->second;
}

void ImageForm::createActions()
{
    connect(makeAction("SpeichernUnterAction", QStringLiteral("&Speichern unter ..."), QKeySequence(Qt::CTRL | Qt::Key_S)),
        &QAction::triggered, this, &ImageForm::SaveAs);
    connect(makeAction("BandOeffnenAction", QStringLiteral("&Band öffnen")), &QAction::triggered, this, [this] {
        // Needs a band, the openVolumeAt callback and a loaded picture. Without a container the
        // volume opens at page 0, and the window closes after handing over.
        if (m_band && m_request.context.openVolumeAt && m_index >= 0) {
            Band& band = *m_band;
            const int page = m_container ? m_container->PageOf(m_index) : 0;
            m_request.context.openVolumeAt(band, page);
            close();
        }
    });
    connect(makeAction("DruckenAction", QStringLiteral("&Drucken"), QKeySequence(Qt::CTRL | Qt::Key_D)),
        &QAction::triggered, this, [this] { Print(false); });
    connect(makeAction("DruckerEinrichtenAction", QStringLiteral("Drucker &einrichten ...")), &QAction::triggered, this,
        &ImageForm::PrinterSetup);
    connect(makeAction("SchliessenAction", QStringLiteral("Sch&ließen"), QKeySequence(Qt::Key_Escape)),
        &QAction::triggered, this, [this] {
            // In full screen Esc first gives the window back.
            if (!(m_flags & ImageViewRules::WindowMode))
                SetViewFlags(m_flags | ImageViewRules::WindowMode);
            else
                close();
        });
    connect(makeAction("KopierenAction", QStringLiteral("&Kopieren"), QKeySequence(Qt::CTRL | Qt::Key_C)),
        &QAction::triggered, this, &ImageForm::CopyPicture);
    connect(makeAction("BildeditorAction", QStringLiteral("&Bildeditor"), QKeySequence(Qt::CTRL | Qt::Key_E)),
        &QAction::triggered, this, &ImageForm::EditInEditor);
    connect(makeAction("VergroessernAction", QStringLiteral("&Vergrößern"), QKeySequence(Qt::Key_Plus)),
        &QAction::triggered, this, [this] { Zoom(1); });
    // Zoom out has the keypad slash as its shortcut; keypad minus is handled in keyPressEvent.
    connect(makeAction("VerkleinernAction", QStringLiteral("V&erkleinern"), QKeySequence(Qt::KeypadModifier | Qt::Key_Slash)),
        &QAction::triggered, this, [this] { Zoom(-1); });
    QAction* optimalDisplay
        = makeAction("OptimaleDarstellungAction", QStringLiteral("Optimale &Darstellung"), QKeySequence(Qt::CTRL | Qt::Key_O));
    optimalDisplay->setCheckable(true);
    // Each checkable view action flips one bit of m_flags, and SetViewFlags reacts only to the
    // bits that changed.
    connect(optimalDisplay, &QAction::triggered, this, [this] { SetViewFlags(m_flags ^ ImageViewRules::OptimalDisplay); });
    QAction* optimalSize = makeAction("OptimaleGroesseAction", QStringLiteral("Optimale &Größe"), QKeySequence(Qt::CTRL | Qt::Key_G));
    optimalSize->setCheckable(true);
    connect(optimalSize, &QAction::triggered, this, [this] { SetViewFlags(m_flags ^ ImageViewRules::OptimalSize); });
    QAction* caption = makeAction("BildunterschriftAction", QStringLiteral("&Bildunterschrift"), QKeySequence(Qt::CTRL | Qt::Key_U));
    caption->setCheckable(true);
    connect(caption, &QAction::triggered, this, [this] { SetViewFlags(m_flags ^ ImageViewRules::CaptionShown); });
    QAction* fullScreen = makeAction("VollbildanzeigeAction", QStringLiteral("&Vollbild"), QKeySequence(Qt::Key_F11));
    fullScreen->setCheckable(true);
    // A set WindowMode bit means windowed, so Vollbild is checked while the bit is clear.
    connect(fullScreen, &QAction::triggered, this, [this] { SetViewFlags(m_flags ^ ImageViewRules::WindowMode); });
    connect(makeAction("VorherigesBildAction", QStringLiteral("&Vorheriges Bild"), QKeySequence(Qt::CTRL | Qt::Key_V)),
        &QAction::triggered, this, [this] { Step(-1); });
    connect(makeAction("NaechstesBildAction", QStringLiteral("&Nächstes Bild"), QKeySequence(Qt::CTRL | Qt::Key_N)),
        &QAction::triggered, this, [this] { Step(1); });
    // A QActionGroup is exclusive by default, so checking one tool unchecks the others.
    auto* tools = new QActionGroup(this);
    const std::pair<const char*, QString> toolActions[] = {
        { "StandardAction", QStringLiteral("&Standard") },
        { "AusschnittvergroesserungAction", QStringLiteral("&Ausschnittvergrößerung") },
        { "LupeAction", QStringLiteral("&Lupe") },
    };
    const QKeySequence toolKeys[] = { QKeySequence(Qt::CTRL | Qt::Key_T), QKeySequence(Qt::CTRL | Qt::Key_A),
        QKeySequence(Qt::CTRL | Qt::Key_L) };
    // The tool number 0–2 indexes both arrays and is the value the lambda passes to SetTool.
    for (int tool = 0; tool < 3; ++tool) {
        QAction* a = makeAction(toolActions[tool].first, toolActions[tool].second, toolKeys[tool]);
        a->setCheckable(true);
        tools->addAction(a);
        connect(a, &QAction::triggered, this, [this, tool] { SetTool(tool); });
    }
    // Kept for the key Ctrl+Enter, which does nothing.
    QAction* unused = makeAction("VollbildAction", QStringLiteral("Vollbild"), QKeySequence(Qt::CTRL | Qt::Key_Return));
    unused->setVisible(false);
    unused->setEnabled(false);
}

void ImageForm::createMenus()
{
    // A "-" entry becomes a separator. Every other name must have been made in createActions,
    // because action() returns null otherwise.
    const std::pair<QString, std::vector<const char*>> menus[] = {
        { QStringLiteral("&Bild"), { "SpeichernUnterAction", "BandOeffnenAction", "-", "DruckenAction",
                                       "DruckerEinrichtenAction", "-", "SchliessenAction" } },
        { QStringLiteral("B&earbeiten"), { "KopierenAction", "BildeditorAction" } },
        { QStringLiteral("&Ansicht"), { "VergroessernAction", "VerkleinernAction", "-", "OptimaleDarstellungAction",
                                          "OptimaleGroesseAction", "BildunterschriftAction", "VollbildanzeigeAction" } },
        { QStringLiteral("B&lättern"), { "VorherigesBildAction", "NaechstesBildAction" } },
        { QStringLiteral("&Werkzeug"), { "StandardAction", "AusschnittvergroesserungAction", "LupeAction" } },
    };
    for (const auto& [title, names] : menus) {
        QMenu* menu = menuBar()->addMenu(title);
        for (const char* name : names) {
            if (QLatin1String(name) == QLatin1String("-"))
                menu->addSeparator();
            else
                menu->addAction(action(QString::fromLatin1(name)));
        }
    }
    m_toolbar = addToolBar(QStringLiteral("Bild"));
    m_toolbar->setObjectName(QStringLiteral("BildToolbar"));
    m_toolbar->setMovable(false);
    for (const char* name : { "SpeichernUnterAction", "DruckenAction", "KopierenAction", "-", "VergroessernAction",
             "VerkleinernAction", "OptimaleGroesseAction", "-", "VorherigesBildAction", "NaechstesBildAction", "-",
             "StandardAction", "AusschnittvergroesserungAction", "LupeAction" }) {
        if (QLatin1String(name) == QLatin1String("-"))
            m_toolbar->addSeparator();
        else
            m_toolbar->addAction(action(QString::fromLatin1(name)));
    }
    // The zoom level in the status line (the toolbar may be cut at its end).
    m_zoomLabel = new QLabel(this);
    m_zoomLabel->setObjectName(QStringLiteral("ZoomLabel"));
    m_zoomLabel->setContentsMargins(8, 0, 8, 0);
    // A permanent widget sits at the right of the status bar and is not covered by temporary
    // messages.
    statusBar()->addPermanentWidget(m_zoomLabel);
    statusBar()->setSizeGripEnabled(false);
}

void ImageForm::showZoomLevel()
{
    if (!m_zoomLabel)
        return;
    // Rounded to the nearest percent: a scale of 0.666 shows "Zoom: 67 %".
    const int percent = static_cast<int>(m_view->Scale() * 100.0 + 0.5);
    m_zoomLabel->setText(QStringLiteral("Zoom: %1 %").arg(percent));
}

bool ImageForm::ShowPicture(const PictureRequest& request, int resolution)
{
    ImageLibrary* container = request.container;
    if (!container)
        return false;
    // If the load fails, the window keeps everything it showed and the caller gets false.
    const ImageLibrary::Picture picture = container->LoadSafe(request.name, resolution);
    if (picture.image.isNull())
        return false;
    // All state is taken over before the view gets the image, so applyZoom and updateCaption work
    // on the new picture.
    m_request = request;
    m_band = request.band;
    m_container = container;
    m_name = request.name;
    m_index = picture.index;
    m_resolution = picture.resolution;
    m_image = picture.image;
    m_grid = request.grid;
    m_gridIndex = request.gridIndex;
    m_fromLibrary = request.fromLibrary;
    m_selection = {};
    // The old selection belongs to the previous picture and is dropped.
    m_view->SetSelection({});
    m_view->SetImage(m_image);
    applyZoom();
    updateCaption();
    RefreshBars();
    return true;
}

bool ImageForm::load(int resolution)
{
    if (!m_container)
        return false;
    const ImageLibrary::Picture picture = m_container->LoadSafe(m_name, resolution);
    if (picture.image.isNull())
        return false;
    // The width before the swap lets ScaleRegion carry the selection from the old pixel grid to
    // the new one.
    const int oldWidth = m_image.width();
    m_resolution = picture.resolution;
    m_image = picture.image;
    if (!m_selection.isEmpty())
        m_selection = ImageViewRules::ScaleRegion(m_selection, oldWidth, m_image.width());
    m_view->SetImage(m_image);
    m_view->SetSelection(m_selection);
    applyZoom();
    return true;
}

// Resolutions are numbered from 1 here and passed to HasResolution one lower. With m_resolution 2,
// the loop tries 3, 4 and so on up to Resolutions and returns the first one held, or 0 if none is.
int ImageForm::nextLargerResolution() const
{
    if (!m_container || m_index < 0)
        return 0;
    // The next larger one the container holds: collections leave gaps
    // (thumbnail, normal view and the original only).
    for (int r = m_resolution + 1; r <= ImageLibrary::Resolutions; ++r)
        if (m_container->HasResolution(m_index, m_name, r - 1))
            return r;
    return 0;
}

bool ImageForm::LoadLargest()
{
    // Searches downward from the top, so the largest held resolution wins. It returns false when
    // the shown one is already the largest held, or when there is no container or index.
    for (int r = ImageLibrary::Resolutions; r > m_resolution; --r)
        if (m_container && m_index >= 0 && m_container->HasResolution(m_index, m_name, r - 1))
            return load(r);
    return false;
}

void ImageForm::Zoom(int delta)
{
    if (m_image.isNull())
        return;
    // At step 1, a plus first tries the next larger resolution. If that loads, the step is
    // unchanged and only the image gets sharper and larger, because load already applied the zoom.
    if (delta > 0 && m_step == 1) {
        const int larger = nextLargerResolution();
        if (larger > 0 && load(larger))
            return;
    }
    // ClampStep keeps the step within ImageViewRules' range, so repeated presses at either end
    // change nothing.
    m_step = ImageViewRules::ClampStep(m_step + delta);
    // Zooming leaves the fitted view.
    m_flags &= ~ImageViewRules::OptimalSize;
    applyZoom();
    // After zooming, the view returns to the middle of the selected region, if there is one.
    if (!m_selection.isEmpty())
        m_view->CentreOn(QRectF(m_selection).center());
    RefreshBars();
}

void ImageForm::applyZoom()
{
    // Smoothing follows OptimalDisplay and fitting follows OptimalSize; the zoom factor comes from
    // the current step.
    m_view->SetSmooth(m_flags & ImageViewRules::OptimalDisplay);
    m_view->SetFit(m_flags & ImageViewRules::OptimalSize);
    m_view->SetZoom(ImageViewRules::ZoomFactor(m_step));
    showZoomLevel();
}

void ImageForm::SetTool(int tool)
{
    // A stored or passed value outside 0–2 is clamped, so 5 selects the loupe and −1 selects the
    // standard tool.
    tool = std::clamp(tool, 0, 2);
    m_view->SetTool(tool);
    PictureViewerSettings().lastTool = tool;
    const char* names[] = { "StandardAction", "AusschnittvergroesserungAction", "LupeAction" };
    if (QAction* a = action(QString::fromLatin1(names[tool])))
        a->setChecked(true);
    // The loupe leaves the fitted view. At step 1 it also takes the largest resolution, so there
    // is detail to magnify.
    if (tool == PictureView::Loupe) {
        m_flags &= ~ImageViewRules::OptimalSize;
        applyZoom();
        if (m_step == 1)
            LoadLargest();
        RefreshBars();
    }
}

void ImageForm::SetViewFlags(int flags)
{
    // changed holds only the differing bits. For example, m_flags 0b0101 and flags 0b0100 give
    // 0b0001, so only that part is redone.
    const int changed = flags ^ m_flags;
    m_flags = flags;
    if (changed & ImageViewRules::WindowMode) {
        const bool windowMode = flags & ImageViewRules::WindowMode;
        menuBar()->setVisible(windowMode);
        m_toolbar->setVisible(windowMode);
        statusBar()->setVisible(windowMode);
        if (!windowMode) {
            // The geometry is saved only from a normal window, so returning to window mode
            // restores a normal-sized frame.
            if (!isMaximized() && !isFullScreen())
                m_normalGeometry = geometry();
            // The full-screen view stays on top; the hint is removed again when leaving it.
            setWindowFlag(Qt::WindowStaysOnTopHint, true);
            showFullScreen();
        } else {
            setWindowFlag(Qt::WindowStaysOnTopHint, false);
            showNormal();
            if (!m_normalGeometry.isEmpty())
                setGeometry(m_normalGeometry);
        }
    }
    // The caption stays hidden while its text is empty, even with the flag set.
    if (changed & ImageViewRules::CaptionShown)
        m_caption->setVisible((flags & ImageViewRules::CaptionShown) && !m_captionText.isEmpty());
    // Only turning an optimal mode on loads the largest resolution; turning both off does not
    // reload.
    if ((changed & (ImageViewRules::OptimalDisplay | ImageViewRules::OptimalSize))
        && (flags & (ImageViewRules::OptimalDisplay | ImageViewRules::OptimalSize)))
        LoadLargest();
    applyZoom();
    RefreshBars();
}

void ImageForm::updateCaption()
{
    QString text;
    // Without a container or index there are no texts, and the caption starts empty.
    std::optional<ImageLibrary::Texts> texts = m_container && m_index >= 0 ? m_container->TextsOf(m_index) : std::nullopt;
    if (texts)
        text = FromCp1252(texts->caption);
    // The window title uses the first caption line, taken before the "[aus: …]" source line is
    // appended.
    const QString firstLine = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (m_fromLibrary && m_band)
        text += QStringLiteral("\n[aus: %1]").arg(m_band->GetTitle().isEmpty() ? m_band->InfoTitle() : m_band->GetTitle());
    m_captionText = text.left(CaptionLimit);
    m_caption->setPlainText(m_captionText);
    // setPlainText resets block formats, so centring has to follow it and is done block by block.
    for (QTextBlock block = m_caption->document()->begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        format.setAlignment(Qt::AlignHCenter);
        cursor.setBlockFormat(format);
    }
    m_caption->viewport()->setCursor(m_fromLibrary ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Text height + 19 pixels.
    m_caption->document()->setTextWidth(std::max(200, m_caption->viewport()->width()));
    // The fixed height follows the laid-out text, so longer captions get a taller strip and no
    // scroll bar is needed.
    m_caption->setFixedHeight(static_cast<int>(m_caption->document()->size().height()) + 19);
    m_caption->setVisible((m_flags & ImageViewRules::CaptionShown) && !m_captionText.isEmpty());
    QString title = firstLine.isEmpty() ? FromCp1252(m_name) : firstLine;
    // Bands with high-resolution images put the picture name in brackets before the title.
    if (m_band && m_band->HasHighResImages())
        title = QStringLiteral("[%1] %2").arg(FromCp1252(m_name), title);
    setWindowTitle(title);
}

void ImageForm::RefreshBars()
{
    // Stepping is possible with a grid, in a high-resolution band, or for a picture opened from a
    // list.
    const bool canStep = m_grid || (m_band && m_band->HasHighResImages()) || m_request.fromList;
    action(QStringLiteral("VorherigesBildAction"))->setEnabled(canStep);
    action(QStringLiteral("NaechstesBildAction"))->setEnabled(canStep);
    action(QStringLiteral("BandOeffnenAction"))->setVisible(m_fromLibrary);
    // Vergrößern stays enabled at the largest step while a larger stored resolution exists,
    // because Zoom then loads it.
    action(QStringLiteral("VergroessernAction"))->setEnabled(m_step < ImageViewRules::LargestStep || nextLargerResolution() > 0);
    action(QStringLiteral("VerkleinernAction"))->setEnabled(m_step > ImageViewRules::SmallestStep);
    action(QStringLiteral("OptimaleDarstellungAction"))->setChecked(m_flags & ImageViewRules::OptimalDisplay);
    action(QStringLiteral("OptimaleGroesseAction"))->setChecked(m_flags & ImageViewRules::OptimalSize);
    action(QStringLiteral("BildunterschriftAction"))->setChecked(m_flags & ImageViewRules::CaptionShown);
    action(QStringLiteral("VollbildanzeigeAction"))->setChecked(!(m_flags & ImageViewRules::WindowMode));
}

void ImageForm::Step(int delta)
{
    if (m_grid) {
        ImageGridModel& model = m_grid->model();
        // A negative result means there is no neighbour in that direction, and nothing changes.
        const int next = model.Step(m_gridIndex, delta);
        if (next < 0)
            return;
        const ImageGridItem& item = model.At(next);
        PictureRequest request = m_request;
        // sourceOf maps the item's source to its band and container. Without the callback, the
        // current ones are kept.
        if (m_request.context.sourceOf) {
            const auto [band, container] = m_request.context.sourceOf(item.source);
            request.band = band;
            request.container = container;
        }
        if (!request.container)
            return;
        request.name = request.container->NameAt(item.info.index);
        request.gridIndex = next;
        request.fromList = true;
        // The next picture opens at resolution 2 at least: from 1 it moves to 2, and at 4 it stays
        // at 4.
        if (ShowPicture(request, m_resolution > 2 ? m_resolution : 2)) {
            m_grid->EnsureVisible(next);
            m_grid->viewport()->update();
        }
        return;
    }
    // Without a grid, stepping works only inside a high-resolution band. An empty neighbour name
    // means the end is reached.
    if (m_container && m_band && m_band->HasHighResImages()) {
        PictureRequest request = m_request;
        request.name = m_container->Neighbour(m_name, delta);
        if (!request.name.isEmpty())
            ShowPicture(request, m_resolution);
    }
}

QRect ImageForm::WorkArea() const
{
    // A work area set on the window takes precedence over the screen's.
    if (!m_workArea.isEmpty())
        return m_workArea;
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

void ImageForm::RegionSelected(const QRect& region)
{
    // A region the rules reject clears the selection, and no zoom window opens.
    const std::optional<QRect> accepted = ImageViewRules::AcceptedRegion(region);
    if (!accepted) {
        m_selection = {};
        m_view->SetSelection({});
        return;
    }
    // At resolutions 1 and 2, the largest resolution is loaded first, and load carries the
    // rectangle over to it.
    m_selection = *accepted;
    // Small resolutions are too coarse to enlarge: the largest comes first,
    // and the rectangle is carried over to it.
    if (m_resolution <= 2)
        LoadLargest();
    // The rectangle is adjusted against the image size and the work area before it is shown and
    // enlarged.
    m_selection = ImageViewRules::FitRegion(m_selection, m_image.size(), WorkArea().size());
    m_view->SetSelection(m_selection);
    m_view->CentreOn(QRectF(m_selection).center());
    if (m_zoomForm)
        m_zoomForm->close();
    // The zoom window is created as a child of this window and deletes itself on close through
    // WA_DeleteOnClose.
    m_zoomForm = new ImZoomForm(m_image, m_selection, WorkArea(), this);
    m_zoomForm->show();
    m_zoomForm->activateWindow();
    m_zoomForm->setFocus();
}

void ImageForm::closeEvent(QCloseEvent* event)
{
    // An open zoom window goes with its picture window.
    if (m_zoomForm)
        m_zoomForm->close();
    ViewerSettings& settings = PictureViewerSettings();
    settings.lastTool = m_view->Tool();
    // This window and any pointers already nulled are removed from the list of open windows.
    settings.windows.removeAll(QPointer<ImageForm>(this));
    settings.windows.removeAll(QPointer<ImageForm>());
    // Only the last window to close stores placement, and only from window mode, so a full-screen
    // geometry is never saved.
    if (settings.windows.isEmpty() && (m_flags & ImageViewRules::WindowMode)) {
        settings.maximized = isMaximized();
        if (!isMaximized())
            settings.placement = geometry();
    }
    // Emitted before the close is accepted, while the window is still intact.
    emit closedWindow(this);
    event->accept();
}

void ImageForm::keyPressEvent(QKeyEvent* event)
{
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    const bool alt = event->modifiers() & Qt::AltModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        Step(-1);
        return;
    case Qt::Key_Right:
        Step(1);
        return;
    case Qt::Key_Plus:
        // Keypad plus and minus zoom unless Alt is held without Ctrl; other plus and minus keys
        // fall through. The arrow keys above always step.
        if (keypad && (!alt || ctrl)) {
            Zoom(1);
            return;
        }
        break;
    case Qt::Key_Minus:
        if (keypad && (!alt || ctrl)) {
            Zoom(-1);
            return;
        }
        break;
    default:
        break;
    }
    // Keys not handled here go on to QMainWindow.
    QMainWindow::keyPressEvent(event);
}

bool ImageForm::eventFilter(QObject* watched, QEvent* event)
{
    // A picture fitted to the window changes its scale with the window.
    if (watched == m_view && event->type() == QEvent::Resize)
        showZoomLevel();
    // A click on the caption of a picture from the library opens its volume.
    if (watched == m_caption->viewport() && event->type() == QEvent::MouseButtonRelease && m_fromLibrary) {
        // A caption click only triggers the Band öffnen action, so its conditions and its close of
        // the window apply.
        if (QAction* open = action(QStringLiteral("BandOeffnenAction")))
            open->trigger();
        // The release is consumed whenever the picture is from the library, even if the action
        // cannot act.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

}
