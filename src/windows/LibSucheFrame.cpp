/*
 * Builds the library full-text search panel: a NavBar with a search group holding a
 * SuchbereichFrame and a status label, and a results group holding a QTreeWidget. Search collects
 * the searchable volumes in scope into m_searched with their indexes and starts LibraryHitCount;
 * volumeCounted adds one bold top-level node per volume by its position in m_searched, and
 * finished reports the outcome. Expanding a volume node loads its hits on a worker, and hitsLoaded
 * and addHits fill the node, grouped under contents entries where the volume has them. Busy
 * combines the counter's state with m_loading, the count of pending loads; workEnded switches the
 * search button back only when both are idle.
 */
#include "windows/LibSucheFrame.h"

#include "annotations/Makros.h"
#include "app/AskOnce.h"
#include "app/BandUserData.h"
#include "app/Colours.h"
#include "app/Cp1252.h"
#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "app/Lookup.h"
#include "app/Prompts.h"
#include "search/LibraryHitCount.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "volume/Inhalt.h"
#include "volume/LibInhaltModel.h"
#include "windows/LibraryScope.h"
#include "windows/MakrosForm.h"
#include "windows/NavBar.h"
#include "windows/SuchbereichFrame.h"

#include <unordered_map>

#include <QFutureWatcher>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace folianto {

namespace {

// Item data roles, all stored on column 0: the volume pointer, a hit's page, whether a volume's
// hits are fully loaded, a hit's 1-based number and whether a load is pending.
constexpr int BandRole = Qt::UserRole;
constexpr int PageRole = Qt::UserRole + 1;
constexpr int LoadedRole = Qt::UserRole + 2;
constexpr int HitNumberRole = Qt::UserRole + 3;
constexpr int LoadingRole = Qt::UserRole + 4;
// Number of context words requested for each hit.
constexpr int ContextWords = 10;

}

LibSucheFrame::LibSucheFrame(Baende& baende, Globals& globals, Prompts& prompts, QWidget* parent)
    : QWidget(parent)
    , m_baende(baende)
    , m_globals(globals)
    , m_prompts(prompts)
    , m_count(new LibraryHitCount(this))
{
    setObjectName(QStringLiteral("SucheVolltextFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navBar = new NavBar(this);
    layout->addWidget(m_navBar);
    const int searchGroup = m_navBar->addGroup(QStringLiteral("Volltextsuche"));
    m_range = new SuchbereichFrame(globals.UserData().MRU());
    m_range->setFullTextMode(true);
    m_range->setMacroPicker([this] { return ShowMacroManager(this, m_prompts); });
    m_range->setScopeGate(LibraryScopeGate(baende, globals, prompts, this,
        [this](Band* band, int page) { emit openVolumeAt(band, page); }));
    auto* searchBox = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchBox);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->addWidget(m_range);
    m_status = new QLabel(searchBox);
    m_status->setObjectName(QStringLiteral("SuchStatusLabel"));
    m_status->setWordWrap(true);
    searchLayout->addWidget(m_status);
    m_navBar->setGroupWidget(searchGroup, searchBox, false);
    m_resultsGroup = m_navBar->addGroup(QStringLiteral("Fundstellen"));
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("FundstellenTree"));
    m_tree->setHeaderLabels({ QStringLiteral("Band / Fundstelle"), QStringLiteral("Anzahl") });
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_navBar->setGroupWidget(m_resultsGroup, m_tree, true);
    m_navBar->setExpanded(m_resultsGroup, false);
    connect(m_range, &SuchbereichFrame::searchRequested, this, &LibSucheFrame::Search);
    connect(m_range, &SuchbereichFrame::cancelRequested, this, &LibSucheFrame::Cancel);
    connect(m_count, &LibraryHitCount::volumeCounted, this, &LibSucheFrame::volumeCounted);
    connect(m_count, &LibraryHitCount::progress, this, [this](int done, int all) {
        // The range is kept non-empty: with no volumes it becomes 0 to 1 instead of 0 to 0.
        m_range->gauge()->setRange(0, std::max(1, all));
        m_range->gauge()->setValue(done);
        if (!m_count->Cancelled())
            m_status->setText(QStringLiteral("Durchsucht: %1 von %2 Bänden").arg(done).arg(all));
    });
    connect(m_count, &LibraryHitCount::finished, this, &LibSucheFrame::finished);
    connect(m_tree, &QTreeWidget::itemExpanded, this, &LibSucheFrame::expand);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &LibSucheFrame::open);
    // Folding the results away clears them.
    connect(m_navBar, &NavBar::groupToggled, this, [this](int group, bool expanded) {
        // While counting or loading is under way the results stay even when folded.
        if (group == m_resultsGroup && !expanded && !Busy())
            m_tree->clear();
    });
}

LibSucheFrame::~LibSucheFrame()
{
    // Stops the counting and any pending loads; results that arrive later are no longer wanted.
    Cancel();
}

bool LibSucheFrame::Busy() const
{
    return m_count->Busy() || m_loading > 0;
}

void LibSucheFrame::Cancel()
{
    // Pending loads share one flag, so setting it stops all of them.
    m_count->Cancel();
    if (m_loadCancel)
        m_loadCancel->store(true);
}

void LibSucheFrame::workEnded()
{
    if (Busy())
        return;
    m_range->searchButton()->setText(QStringLiteral("&Suchen"));
    m_range->SearchDone();
}

// Uses German number grouping, so 1234 becomes "1.234 Fundstellen".
QString LibSucheFrame::hitsCaption(int total) const
{
    if (total == 0)
        return QStringLiteral("Keine Fundstellen");
    if (total == 1)
        return QStringLiteral("Eine Fundstelle");
    return QLocale(QLocale::German).toString(total) + QStringLiteral(" Fundstellen");
}

void LibSucheFrame::Search()
{
    // While counting or loading hits, the button cancels.
    if (Busy()) {
        Cancel();
        return;
    }
    // A macro that cannot be expanded is reported; the last results stay.
    const std::optional<QString> expansion = ProcessMacros().ExpandForSearch(m_range->text().trimmed(), m_prompts);
    if (!expansion) {
        m_range->SearchDone();
        return;
    }
    // Old results and state are cleared before the empty check, so an empty expression leaves an
    // empty tree.
    m_tree->clear();
    m_total = 0;
    m_request = SearchRequest();
    m_expression = *expansion;
    // The expanded text is kept for reopening a volume, while the request carries it in the form
    // ToCp1252 gives.
    m_request.expression = ToCp1252(m_expression);
    m_request.phonetic = m_range->tolerant();
    m_request.caseSensitive = m_range->caseSensitive();
    m_request.distance = m_range->distance();
    if (m_request.expression.isEmpty()) {
        m_range->SearchDone();
        return;
    }
    m_searched.clear();
    std::vector<std::shared_ptr<const Index>> indexes;
    for (int i = 0; i < m_baende.Count(); ++i) {
        Band* band = m_baende.At(i);
        if (!band)
            continue;
        const std::uint8_t kind = band->Kind();
        // Only volumes of KindText and KindIndexOnly are searched; m_searched and indexes stay in
        // the same order, so a position the counter reports maps back to its volume.
        const bool searchable = kind == Band::KindText || kind == Band::KindIndexOnly;
        const bool marked = band->UserState() && band->UserState()->get(BandPrefs::InSelection);
        if (!searchable || !VolumeInScope(m_range->scope(), kind, marked))
            continue;
        m_searched.push_back(band);
        indexes.push_back(band->SearchIndex());
    }
    m_range->SearchBusy();
    m_range->searchButton()->setText(QStringLiteral("&Abbrechen"));
    QProgressBar* gauge = m_range->gauge();
    // At least 1 as maximum, so a scope without searchable volumes still gives a valid range.
    gauge->setRange(0, std::max<int>(1, static_cast<int>(m_searched.size())));
    gauge->setValue(0);
    gauge->show();
    m_status->setText(QStringLiteral("Durchsucht: 0 von %1 Bänden").arg(m_searched.size()));
    m_count->Start(std::move(indexes), m_request);
}

void LibSucheFrame::volumeCounted(int position, int hits)
{
    // Positions outside m_searched are ignored.
    if (position < 0 || position >= static_cast<int>(m_searched.size()))
        return;
    Band* band = m_searched[static_cast<std::size_t>(position)];
    // The hit count is written in German grouping; expand reads it back with the same locale.
    auto* node = new QTreeWidgetItem(m_tree, { band->GetTitle(), QLocale(QLocale::German).toString(hits) });
    QFont bold = node->font(0);
    bold.setBold(true);
    node->setFont(0, bold);
    node->setData(0, BandRole, QVariant::fromValue(static_cast<void*>(band)));
    node->setData(1, Qt::TextAlignmentRole, int(Qt::AlignRight | Qt::AlignVCenter));
    // As in the register: the background tells volumes with their text from the others.
    const PanelColours colours = UIColours(m_globals.Screen().colourDepth);
    const QColor background
        = ToQColor(band->Kind() == Band::KindText ? colours.volumeWithText : colours.otherVolume);
    node->setBackground(0, background);
    node->setBackground(1, background);
    // The indicator lets a node be expanded before it has children, which is what starts loading
    // them.
    node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    // The running total updates the caption per volume; finished then sets it from the total it is
    // given.
    m_total += hits;
    m_navBar->setGroupCaption(m_resultsGroup, hitsCaption(m_total));
    m_navBar->setExpanded(m_resultsGroup, true);
}

void LibSucheFrame::finished(int total, bool syntaxError, bool cancelled)
{
    workEnded();
    // A syntax error clears the status and is reported; a cancelled search keeps the nodes already
    // added.
    if (syntaxError) {
        m_status->clear();
        m_prompts.ShowProblem(Lookup("fehler_im_ausdruck", QStringLiteral("Fehler im Ausdruck.")));
    } else if (cancelled) {
        m_status->setText(QStringLiteral("Suche abgebrochen. Die bis dahin gefundenen Stellen bleiben stehen."));
    } else {
        m_status->setText(QStringLiteral("Durchsucht: %1 von %1 Bänden").arg(m_searched.size()));
    }
    m_navBar->setGroupCaption(m_resultsGroup, hitsCaption(total));
    emit searchFinished(total);
}

void LibSucheFrame::expand(QTreeWidgetItem* item)
{
    // Only top-level volume nodes load, and only when not fully loaded and not already loading.
    if (!item || item->parent() || item->data(0, LoadedRole).toBool() || item->data(0, LoadingRole).toBool())
        return;
    auto* band = static_cast<Band*>(item->data(0, BandRole).value<void*>());
    if (!band)
        return;
    // The count is read back from column 1: "1.500" gives 1500, which is above 1000, so AskOnce
    // asks first and a declined answer folds the node again.
    const int hits = QLocale(QLocale::German).toInt(item->text(1));
    if (hits > 1000 && !AskOnce(m_prompts, m_globals.UserData(), QStringLiteral("Show1000Hits"))) {
        item->setExpanded(false);
        return;
    }
    // Hits of a load that was stopped go before the volume's hits are loaded anew.
    qDeleteAll(item->takeChildren());
    item->setData(0, LoadingRole, true);
    // The hits with their context are read on a worker; the tree fills when
    // they are there. Meanwhile "&Abbrechen" stops the loading.
    if (m_loading++ == 0)
        m_loadCancel = std::make_shared<std::atomic<bool>>(false);
    // A fresh flag is made only when no load was pending; later loads share it, so a single cancel
    // stops them all, and a load after all have ended starts uncancelled.
    const CancelFlag cancel = m_loadCancel;
    m_range->SearchBusy();
    m_range->searchButton()->setText(QStringLiteral("&Abbrechen"));
    if (!m_count->Busy()) {
        // With the counter idle the gauge shows an indeterminate busy bar; otherwise it keeps
        // showing the count's progress.
        m_range->gauge()->setRange(0, 0);
        m_range->gauge()->show();
    }
    m_status->setText(QStringLiteral("Die Fundstellen von „%1“ werden geladen …").arg(band->GetTitle()));
    auto* watcher = new QFutureWatcher<std::vector<SearchHit>>(this);
    const std::shared_ptr<const Index> index = band->SearchIndex();
    // The worker gets copies of the index pointer and the request, so a new search meanwhile does
    // not change this load.
    const SearchRequest request = m_request;
    connect(watcher, &QFutureWatcher<std::vector<SearchHit>>::finished, this, [this, watcher, item, band, cancel] {
        const std::vector<SearchHit> found = watcher->result();
        watcher->deleteLater();
        // The pending count drops before workEnded, so the button switches back once the last load
        // ends.
        --m_loading;
        // The tree may have been cleared meanwhile.
        if (m_tree->indexOfTopLevelItem(item) >= 0)
            hitsLoaded(item, band, found, cancel->load());
        workEnded();
    });
    // A volume without an index yields no hits; otherwise hits are read until NextHit returns
    // false.
    watcher->setFuture(QtConcurrent::run([index, request, cancel] {
        std::vector<SearchHit> found;
        if (!index)
            return found;
        SearchStart start = index->StartSearch(request, {}, cancel);
        SearchHit hit;
        while (start.search && start.search->NextHit(nullptr, ContextWords, hit))
            found.push_back(hit);
        return found;
    }));
}

void LibSucheFrame::hitsLoaded(QTreeWidgetItem* item, Band* band, const std::vector<SearchHit>& found, bool cancelled)
{
    // LoadedRole is set only when the load ran to the end, so a stopped load runs again on the
    // next expand, which first removes the partial hits.
    item->setData(0, LoadingRole, false);
    addHits(item, *band, found);
    // A stopped load keeps what it found; opening the volume again loads all.
    item->setData(0, LoadedRole, !cancelled);
    if (cancelled)
        m_status->setText(QStringLiteral("Laden abgebrochen: %1 von %2 Fundstellen von „%3“ gezeigt.")
                              .arg(QLocale(QLocale::German).toString(static_cast<qlonglong>(found.size())),
                                  item->text(1), band->GetTitle()));
    else
        m_status->setText(QStringLiteral("%1 von „%2“ gezeigt.").arg(hitsCaption(static_cast<int>(found.size())), band->GetTitle()));
}

void LibSucheFrame::addHits(QTreeWidgetItem* volumeNode, Band& band, const std::vector<SearchHit>& found)
{
    // Hits are grouped below the contents entries of their pages when the
    // volume has contents; the entries are made once and count their hits.
    Inhalt& contents = band.Contents();
    // Contents are loaded here only if never loaded, held with AddUser while in use, and unloaded
    // afterwards only if loaded here and nobody else uses them.
    const bool loadedBefore = contents.LoadState() != Inhalt::State::NotLoaded;
    if (!loadedBefore)
        contents.Load();
    contents.AddUser();
    // Without loaded contents or with no entries, every hit hangs straight under the volume node.
    const bool grouped = contents.IsLoaded() && contents.EntryCount() > 0;
    std::unordered_map<int, QTreeWidgetItem*> entryNodes;
    std::unordered_map<QTreeWidgetItem*, int> counts;
    std::vector<int> chain;
    // Walks up from the entry until it reaches one with a node or the title node, then makes the
    // missing nodes top down. Example: entry 7 under entry 3 under the title node gives the chain
    // [7, 3], so 3 is made under the volume and 7 under 3; a later hit in entry 8 under 3 makes
    // only 8.
    const auto nodeOfEntry = [&](int entry) {
        chain.clear();
        while (entry > Inhalt::TitleNode && entry < contents.NodeCount() && !entryNodes.contains(entry)) {
            chain.push_back(entry);
            entry = contents.node(entry).parent;
        }
        // When the walk stops at the title node or leaves the node range, the chain hangs from the
        // volume node.
        QTreeWidgetItem* parent = entry > Inhalt::TitleNode && entryNodes.contains(entry) ? entryNodes[entry] : volumeNode;
        for (auto step = chain.rbegin(); step != chain.rend(); ++step) {
            auto* node = new QTreeWidgetItem(parent, { contents.DisplayTitle(*step), QString() });
            node->setData(0, BandRole, volumeNode->data(0, BandRole));
            node->setData(1, Qt::TextAlignmentRole, int(Qt::AlignRight | Qt::AlignVCenter));
            entryNodes.emplace(*step, node);
            parent = node;
        }
        return parent;
    };
    const QColor navy(0, 0, 0x80);
    int number = 0;
    for (const SearchHit& hit : found) {
        QTreeWidgetItem* parent = grouped ? nodeOfEntry(contents.EntryOfPage(hit.page)) : volumeNode;
        auto* child = new QTreeWidgetItem(parent,
            { QStringLiteral("... ") + FromCp1252(hit.context) + QStringLiteral(" ..."), QString() });
        child->setData(0, BandRole, volumeNode->data(0, BandRole));
        child->setData(0, PageRole, hit.page);
        // Hit numbers run from 1 through the whole volume in the order found; open passes them as
        // the row.
        child->setData(0, HitNumberRole, ++number);
        child->setForeground(0, navy);
        // Every entry node from the hit's parent up to, but not including, the volume node counts
        // the hit; the volume node keeps the count from the search.
        for (QTreeWidgetItem* up = parent; up && up != volumeNode; up = up->parent())
            ++counts[up];
    }
    const QLocale german(QLocale::German);
    for (const auto& [node, count] : counts)
        node->setText(1, german.toString(count));
    contents.ReleaseUser();
    if (!loadedBefore && !contents.InUse())
        contents.Unload();
}

void LibSucheFrame::open(QTreeWidgetItem* item)
{
    if (!item)
        return;
    auto* band = static_cast<Band*>(item->data(0, BandRole).value<void*>());
    if (!band)
        return;
    // Contents entries open as their volume does; hits select their own row.
    const int row = std::max(1, item->data(0, HitNumberRole).toInt());
    // Volumes without their text open at page 1 without a search.
    if (band->Kind() != Band::KindText) {
        emit openVolumeAt(band, 1);
        return;
    }
    VolumeSearch search;
    // The reopened volume gets the macro-expanded expression and the options of the last search.
    search.expression = m_expression;
    search.phonetic = m_request.phonetic;
    search.caseSensitive = m_request.caseSensitive;
    search.distance = m_request.distance;
    search.row = row;
    emit openVolumeWithSearch(band, search);
}

}
