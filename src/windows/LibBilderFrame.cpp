/*
 * Runs a keyword search over the pictures of every volume in the chosen range and shows the hits
 * in one ImageGrid. Search takes each volume with image previews in scope, opens its image
 * container and collects its matching pictures. Each picture is tagged with the index of its entry
 * in m_sources. Both the thumbnail jobs and the picture requests turn that index back into volume
 * and container, so m_sources must stay in step with the grid until ReleaseData clears both. The
 * context menu and activation open, edit or print the focused picture, or open its volume.
 */
#include "windows/LibBilderFrame.h"

#include "app/BandUserData.h"
#include "app/Cp1252.h"
#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "app/Util.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "volume/ImageLibrary.h"
#include "volume/LibInhaltModel.h"
#include "windows/ImageGrid.h"
#include "windows/NavBar.h"
#include "windows/PictureWindows.h"
#include "windows/SuchbereichFrame.h"

#include <QApplication>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace folianto {

LibBilderFrame::LibBilderFrame(Baende& baende, Globals& globals, Prompts& prompts, Shell* shell, QWidget* parent)
    : QWidget(parent)
    , m_baende(baende)
    , m_globals(globals)
    , m_prompts(prompts)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("SucheBilderFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navBar = new NavBar(this);
    layout->addWidget(m_navBar);
    auto* searchBox = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchBox);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    m_range = new SuchbereichFrame(globals.UserData().MRU(), searchBox);
    m_range->setObjectName(QStringLiteral("BilderSuchbereich"));
    searchLayout->addWidget(m_range);
    auto* allButton = new QPushButton(QStringLiteral("&Alle"), searchBox);
    allButton->setObjectName(QStringLiteral("AlleBilderButton"));
    searchLayout->addWidget(allButton, 0, Qt::AlignLeft);
    const int searchGroup = m_navBar->addGroup(QStringLiteral("Stichwortsuche in den Abbildungen"));
    m_navBar->setGroupWidget(searchGroup, searchBox, false);
    connect(m_range, &SuchbereichFrame::searchRequested, this, &LibBilderFrame::Search);
    connect(allButton, &QPushButton::clicked, this, [this] {
        // Clearing the text first makes the search run with empty keywords.
        m_range->setText({});
        Search();
    });

    m_grid = new ImageGrid(PictureThumbJobs(
        [this](int source) {
            return source >= 0 && source < static_cast<int>(m_sources.size())
                ? m_sources[static_cast<std::size_t>(source)].container
                : nullptr;
        },
        &m_options));
    m_resultsGroup = m_navBar->addGroup(QStringLiteral("Abbildungen"));
    m_navBar->setGroupWidget(m_resultsGroup, m_grid, true);
    ApplyOptions();

    m_menu = new QMenu(this);
    connect(m_menu->addAction(QStringLiteral("&Öffnen")), &QAction::triggered, this, [this] { OpenFocused(0); });
    connect(m_menu->addAction(QStringLiteral("&Band öffnen")), &QAction::triggered, this, &LibBilderFrame::OpenVolumeOfFocused);
    connect(m_menu->addAction(QStringLiteral("Bild&editor")), &QAction::triggered, this, [this] { OpenFocused(1); });
    connect(m_menu->addAction(QStringLiteral("&Drucken")), &QAction::triggered, this, [this] { OpenFocused(2); });
    m_menu->addSeparator();
    m_grid->AddSortMenu(m_menu);
    connect(m_grid, &ImageGrid::contextMenuRequested, this, [this](int, QPoint at) { m_menu->popup(at); });
    connect(m_grid, &ImageGrid::itemActivated, this, [this](int) { OpenFocused(0); });
}

LibBilderFrame::~LibBilderFrame()
{
    ReleaseData();
}

void LibBilderFrame::ApplyOptions()
{
    GlobalUserData& user = m_globals.UserData();
    m_options.smallImages = user.get(UserPrefs::UseSmallImages);
    // Out-of-range settings are pulled into bounds; for example, a stored size of 500 becomes 400.
    // The width also serves as the thumbnail height.
    m_options.width = std::clamp(user.get(UserPrefs::ThumbDim), 32, 400);
    m_options.textLines = std::clamp(user.get(UserPrefs::ThumbLineCount), 0, 5);
    m_grid->SetThumbOptions(m_options.width, m_options.width, m_options.textLines);
}

void LibBilderFrame::ReleaseData()
{
    // Picture windows opened from this grid step no further once it is empty.
    m_grid->Clear();
    for (const Source& source : m_sources)
        source.container->Close();
    m_sources.clear();
    m_navBar->setGroupCaption(m_resultsGroup, QStringLiteral("Abbildungen"));
}

QString LibBilderFrame::caption(int count) const
{
    if (count == 0)
        return QStringLiteral("Keine Abbildungen");
    if (count == 1)
        return QStringLiteral("Eine Abbildung");
    // Counts of 2 and up get the plural text, with the number passed through ThousandsDots.
    return QStringLiteral("%1 Abbildungen").arg(ThousandsDots(QString::number(count)));
}

void LibBilderFrame::MarkStale()
{
    // Only scope 3 marks the results stale; results for other scopes are kept.
    if (m_range->scope() == 3)
        m_stale = true;
}

void LibBilderFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The flag is cleared before searching, so the search runs once per showing.
    if (m_stale) {
        m_stale = false;
        Search();
    }
}

void LibBilderFrame::Search()
{
    // Search pumps events while it runs, so a nested call returns at once instead of releasing
    // data in use.
    if (m_searching)
        return;
    m_searching = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor, ends the range frame's search state and clears the flag on
    // every exit path.
    const auto done = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        m_range->SearchDone();
        m_searching = false;
    });
    // Releasing first makes source indices start at 0 again, in step with the new items.
    ReleaseData();
    std::vector<Band*> volumes;
    for (int i = 0; i < m_baende.Count(); ++i) {
        Band* band = m_baende.At(i);
        if (!band || !band->GetHasImagePreview())
            continue;
        const bool marked = band->UserState() && band->UserState()->get(BandPrefs::InSelection);
        if (VolumeInScope(m_range->scope(), band->Kind(), marked))
            volumes.push_back(band);
    }
    QProgressBar* gauge = m_range->gauge();
    // The maximum is at least 1, so an empty volume list still gives the gauge a valid range.
    gauge->setRange(0, std::max<int>(1, static_cast<int>(volumes.size())));
    gauge->setValue(0);
    gauge->show();
    ImageLibrary::GridQuery query;
    query.allPages = true;
    query.keywords = ToCp1252(m_range->text().trimmed());
    query.caseSensitive = m_range->caseSensitive();
    query.tolerant = m_range->tolerant();
    query.andMode = true;
    // Tens of thousands of pictures: gathered first, then put into the
    // grid (and sorted) once.
    std::vector<ImageGridItem> items;
    for (std::size_t v = 0; v < volumes.size(); ++v) {
        Band* band = volumes[v];
        ImageLibrary& container = band->Images();
        // The code tries images.lib first, then thumbs.lib. A volume where neither opens adds no
        // source and no items but still advances the gauge.
        if (container.Open(QStringLiteral("Images/images.lib")) || container.Open(QStringLiteral("Images/thumbs.lib"))) {
            // The source index is the entry's position in m_sources, taken before the push.
            const int source = static_cast<int>(m_sources.size());
            m_sources.push_back({ band, &container });
            for (const ImageLibrary::FileInfo& info : container.FillGrid(query))
                items.push_back({ info, source, false });
        }
        gauge->setValue(static_cast<int>(v + 1));
        m_navBar->setGroupCaption(m_resultsGroup, caption(static_cast<int>(items.size())));
        // User input is excluded, but the gauge and the running caption can repaint between
        // volumes.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    m_grid->model().Append(std::move(items));
    m_grid->ItemsChanged();
    m_navBar->setGroupCaption(m_resultsGroup, caption(m_grid->model().Count()));
    // The keywords enter the MRU only when they are non-empty and found at least one picture.
    if (m_grid->model().Count() > 0 && !query.keywords.isEmpty())
        m_globals.UserData().MRU().Commit(m_range->text().trimmed());
}

PictureRequest LibBilderFrame::request(int gridIndex) const
{
    PictureRequest r;
    r.owner = window();
    r.fromList = true;
    r.fromLibrary = true;
    r.grid = m_grid;
    r.gridIndex = gridIndex;
    r.newWindow = m_globals.UserData().get(UserPrefs::ImagesNewWindow);
    r.context.globals = &m_globals;
    r.context.prompts = &m_prompts;
    r.context.shell = m_shell;
    // The const_cast lets the callbacks emit and read m_sources. They hold a raw pointer to this
    // frame, so the request must not outlive it.
    LibBilderFrame* self = const_cast<LibBilderFrame*>(this);
    r.context.openVolumeAt = [self](Band& band, int page) { emit self->openVolumeAt(&band, page); };
    r.context.sourceOf = [self](int source) -> std::pair<Band*, ImageLibrary*> {
        if (source < 0 || source >= static_cast<int>(self->m_sources.size()))
            return { nullptr, nullptr };
        const Source& s = self->m_sources[static_cast<std::size_t>(source)];
        return { s.band, s.container };
    };
    // An out-of-range index leaves band, container and name empty.
    if (gridIndex >= 0 && gridIndex < m_grid->model().Count()) {
        const ImageGridItem& item = m_grid->model().At(gridIndex);
        const auto [band, container] = r.context.sourceOf(item.source);
        r.band = band;
        r.container = container;
        if (container)
            r.name = container->NameAt(item.info.index);
    }
    return r;
}

void LibBilderFrame::OpenFocused(int kind)
{
    const int focus = m_grid->model().Focus();
    if (focus < 0)
        return;
    const PictureRequest r = request(focus);
    if (!r.band || !r.container)
        return;
    // A volume whose pictures are not installed: the library shows its properties.
    if (r.band->Kind() != Band::KindText) {
        // The picture is not opened; the volume is passed on with page 0.
        emit openVolumeAt(r.band, 0);
        return;
    }
    if (kind == 1)
        EditPicture(r);
    else if (kind == 2)
        PrintPicture(r);
    else
        OpenPicture(r);
}

void LibBilderFrame::OpenVolumeOfFocused()
{
    const int focus = m_grid->model().Focus();
    if (focus < 0)
        return;
    const PictureRequest r = request(focus);
    if (r.band)
        emit openVolumeAt(r.band, static_cast<int>(m_grid->model().At(focus).info.position / 16));
}

}
