/*
 * Builds the pictures panel of a volume window. It has a search group (keywords with a recent
 * list, an or/and choice, case and tolerant options, and Search and All buttons) and a result
 * group holding an ImageGrid of thumbnails. Search builds an ImageLibrary::GridQuery over the
 * whole volume, or over its selection, and refills the grid sorted by position. The grid fills
 * lazily the first time the panel is shown. The context menu and activation build a PictureRequest
 * for the focused or selected pictures, and a click asks for the picture's page. AddPicturesPanel
 * makes the panel only for a volume with a non-empty image container, then wires it to the window,
 * the contents panel and the Search action.
 */
#include "windows/ThumbsFrame.h"

#include "app/Cp1252.h"
#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "app/Prompts.h"
#include "app/Util.h"
#include "volume/Band.h"
#include "volume/ImageLibrary.h"
#include "windows/BandForm.h"
#include "windows/EditMRU.h"
#include "windows/InhaltFrame.h"
#include "windows/ImageGrid.h"
#include "windows/NavBar.h"
#include "windows/PictureWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace folianto {

ThumbsFrame::ThumbsFrame(Band& band, Globals& globals, Prompts& prompts, Shell* shell, QWidget* parent)
    : QWidget(parent)
    , m_band(band)
    , m_globals(globals)
    , m_prompts(prompts)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("ThumbsFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navBar = new NavBar(this);
    layout->addWidget(m_navBar);

    auto* searchBox = new QWidget;
    auto* form = new QVBoxLayout(searchBox);
    m_keywords = new EditMRU(globals.UserData().MRU(), searchBox);
    m_keywords->setObjectName(QStringLiteral("BilderStichwort"));
    form->addWidget(m_keywords);
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(new QLabel(QStringLiteral("Verknüpfung"), searchBox));
    m_mode = new QComboBox(searchBox);
    m_mode->addItems({ QStringLiteral("oder"), QStringLiteral("und") });
    modeRow->addWidget(m_mode, 1);
    form->addLayout(modeRow);
    m_case = new QCheckBox(QStringLiteral("Groß-/Kleinschreibung"), searchBox);
    m_tolerant = new QCheckBox(QStringLiteral("Tolerant"), searchBox);
    form->addWidget(m_case);
    form->addWidget(m_tolerant);
    auto* buttons = new QHBoxLayout;
    auto* searchButton = new QPushButton(QStringLiteral("&Suchen"), searchBox);
    auto* allButton = new QPushButton(QStringLiteral("&Alle Bilder"), searchBox);
    buttons->addWidget(searchButton);
    buttons->addWidget(allButton);
    form->addLayout(buttons);
    const int searchGroup = m_navBar->addGroup(QStringLiteral("Suche in den Abbildungen"));
    m_navBar->setGroupWidget(searchGroup, searchBox, false);
    m_navBar->setExpanded(searchGroup, false);
    connect(searchButton, &QPushButton::clicked, this, &ThumbsFrame::Search);
    connect(allButton, &QPushButton::clicked, this, &ThumbsFrame::SearchAll);
    if (QLineEdit* edit = m_keywords->lineEdit())
        connect(edit, &QLineEdit::returnPressed, this, &ThumbsFrame::Search);

    // Thumbnail jobs get the volume's image container for any source, and receive the address of
    // m_options.
    m_grid = new ImageGrid(PictureThumbJobs([this](int) { return &m_band.Images(); }, &m_options));
    m_resultsGroup = m_navBar->addGroup(QStringLiteral("Abbildungen"));
    m_navBar->setGroupWidget(m_resultsGroup, m_grid, true);
    // ApplyOptions uses m_grid, so it can only run after the grid is made.
    ApplyOptions();

    m_menu = new QMenu(this);
    connect(m_menu->addAction(QStringLiteral("&Öffnen")), &QAction::triggered, this, &ThumbsFrame::OpenFocused);
    connect(m_menu->addAction(QStringLiteral("Bild&editor")), &QAction::triggered, this, &ThumbsFrame::EditFocused);
    connect(m_menu->addAction(QStringLiteral("&Drucken")), &QAction::triggered, this, &ThumbsFrame::PrintSelected);
    m_menu->addSeparator();
    m_grid->AddSortMenu(m_menu);
    connect(m_grid, &ImageGrid::contextMenuRequested, this, [this](int, QPoint at) { m_menu->popup(at); });
    connect(m_grid, &ImageGrid::itemActivated, this, [this](int) { OpenFocused(); });
    connect(m_grid, &ImageGrid::itemClicked, this, [this](int index) {
        // The page is the item's position divided by 16: a position of 40 gives page 2. Results
        // below 1 ask for no page.
        const int page = static_cast<int>(m_grid->model().At(index).info.position / 16);
        if (page >= 1)
            emit pageRequested(page, true);
    });
}

void ThumbsFrame::ApplyOptions()
{
    GlobalUserData& user = m_globals.UserData();
    m_options.smallImages = user.get(UserPrefs::UseSmallImages);
    // The stored sizes are clamped, with the width also used as the height: a ThumbDim of 500
    // gives 400×400 cells, and up to 5 text lines.
    m_options.width = std::clamp(user.get(UserPrefs::ThumbDim), 32, 400);
    m_options.textLines = std::clamp(user.get(UserPrefs::ThumbLineCount), 0, 5);
    m_grid->SetThumbOptions(m_options.width, m_options.width, m_options.textLines);
}

void ThumbsFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ShowFirstTime();
}

void ThumbsFrame::ShowFirstTime()
{
    // Search also sets m_filled, so a search made before the first show stops that show from
    // filling the grid again.
    if (m_filled)
        return;
    m_filled = true;
    Search();
}

void ThumbsFrame::Refill()
{
    // Before the first fill, a change of restriction is left to ShowFirstTime.
    if (m_filled)
        Search();
}

void ThumbsFrame::SearchAll()
{
    // Searches with empty keywords.
    m_keywords->setCurrentText({});
    Search();
}

QString ThumbsFrame::resultsCaption() const
{
    const int count = m_grid->model().Count();
    if (count == 0)
        return QStringLiteral("Keine Abbildungen");
    if (count == 1)
        return QStringLiteral("Eine Abbildung");
    return QStringLiteral("%1 Abbildungen").arg(ThousandsDots(QString::number(count)));
}

void ThumbsFrame::Search()
{
    m_filled = true;
    // The grid is cleared even for a closed volume, which then shows an empty grid captioned
    // "Keine Abbildungen".
    m_grid->Clear();
    if (m_band.IsOpen()) {
        ImageLibrary::GridQuery query;
        query.fromPage = 1;
        query.toPage = m_band.PageCount();
        query.allPages = m_band.Selection() == nullptr;
        query.selection = m_band.Selection();
        // Keywords go to the library as Windows-1252 bytes, trimmed.
        query.keywords = ToCp1252(m_keywords->currentText().trimmed());
        query.caseSensitive = m_case->isChecked();
        query.tolerant = m_tolerant->isChecked();
        // Index 1 of the mode box is "und".
        query.andMode = m_mode->currentIndex() == 1;
        std::vector<ImageGridItem> items;
        for (const ImageLibrary::FileInfo& info : m_band.Images().FillGrid(query))
            items.push_back({ info, 0, false });
        m_grid->model().SetSort(ImageGridModel::ByPosition, 1);
        m_grid->model().Append(std::move(items));
        m_grid->ItemsChanged();
        // Only a search with keywords that found something goes into the recent list.
        if (m_grid->model().Count() > 0 && !query.keywords.isEmpty())
            m_keywords->Commit();
    }
    m_navBar->setGroupCaption(m_resultsGroup, resultsCaption());
}

PictureRequest ThumbsFrame::request(int gridIndex) const
{
    PictureRequest r;
    r.owner = window();
    r.band = &m_band;
    r.container = &m_band.Images();
    r.fromList = true;
    r.grid = m_grid;
    r.gridIndex = gridIndex;
    r.newWindow = m_globals.UserData().get(UserPrefs::ImagesNewWindow);
    r.context.globals = &m_globals;
    r.context.prompts = &m_prompts;
    r.context.shell = m_shell;
    // Outside the grid's range the request keeps an empty name.
    if (gridIndex >= 0 && gridIndex < m_grid->model().Count())
        r.name = m_band.Images().NameAt(m_grid->model().At(gridIndex).info.index);
    return r;
}

void ThumbsFrame::OpenFocused()
{
    const int focus = m_grid->model().Focus();
    if (focus >= 0)
        OpenPicture(request(focus));
}

void ThumbsFrame::EditFocused()
{
    const int focus = m_grid->model().Focus();
    if (focus >= 0)
        EditPicture(request(focus));
}

void ThumbsFrame::PrintSelected()
{
    const std::vector<int> selected = m_grid->model().SelectedIndices();
    // With two or more pictures selected, one question covers them all. Otherwise only the focused
    // picture is printed, with no question.
    if (selected.size() >= 2) {
        if (m_prompts.Ask(QStringLiteral("Möchten Sie die %1 markierten Bilder drucken?").arg(selected.size())) != Answer::Yes)
            return;
        for (int index : selected)
            PrintPicture(request(index));
        return;
    }
    const int focus = m_grid->model().Focus();
    if (focus >= 0)
        PrintPicture(request(focus));
}

void AddPicturesPanel(BandForm& window, Band& band, Globals& globals, Prompts& prompts, InhaltFrame& contents)
{
    // No panel is made unless the volume is open, has image previews, and its images form a
    // container with at least one picture.
    if (!band.IsOpen() || !band.GetHasImagePreview() || !band.Images().IsContainer() || band.Images().Count() == 0)
        return;
    // Made without a parent; SetLeftPanel puts it into the window.
    auto* thumbs = new ThumbsFrame(band, globals, prompts, nullptr);
    window.SetLeftPanel(BandForm::BilderPanel, thumbs);
    QObject::connect(thumbs, &ThumbsFrame::pageRequested, &window,
        [&window, thumbs](int page, bool toText) { window.RequestPage(thumbs, 2, toText, 0, 0, page); });
    QObject::connect(&contents, &InhaltFrame::restrictionChanged, thumbs, [thumbs] { thumbs->Refill(); });
    QObject::connect(&window, &BandForm::optionsChanged, thumbs, &ThumbsFrame::ApplyOptions);
    QObject::connect(&window, &BandForm::closed, &window, [](BandForm* closing, Band*) { ClosePictures(closing); });
    if (QAction* search = window.action(QStringLiteral("SucheAbbildungenAction"))) {
        MarkHandled(search);
        QObject::connect(search, &QAction::triggered, thumbs, [&window, thumbs] {
            window.ShowLeftPanel(BandForm::BilderPanel);
            // Group 0, the search group and the first one added, is opened so the keywords field
            // can take focus.
            thumbs->navBar()->setExpanded(0, true);
            thumbs->keywordsEdit()->setFocus();
        });
    }
}

}
