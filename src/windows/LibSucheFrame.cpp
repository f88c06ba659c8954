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
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace folianto {

namespace {

constexpr int BandRole = Qt::UserRole;
constexpr int PageRole = Qt::UserRole + 1;
constexpr int LoadedRole = Qt::UserRole + 2;
constexpr int HitNumberRole = Qt::UserRole + 3;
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
    m_navBar->setGroupWidget(searchGroup, m_range, false);
    m_resultsGroup = m_navBar->addGroup(QStringLiteral("Fundstellen"));
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("FundstellenTree"));
    m_tree->setHeaderLabels({ QStringLiteral("Band / Fundstelle"), QStringLiteral("Anzahl") });
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_navBar->setGroupWidget(m_resultsGroup, m_tree, true);
    m_navBar->setExpanded(m_resultsGroup, false);
    connect(m_range, &SuchbereichFrame::searchRequested, this, &LibSucheFrame::Search);
    connect(m_count, &LibraryHitCount::volumeCounted, this, &LibSucheFrame::volumeCounted);
    connect(m_count, &LibraryHitCount::finished, this, &LibSucheFrame::finished);
    connect(m_tree, &QTreeWidget::itemExpanded, this, &LibSucheFrame::expand);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &LibSucheFrame::open);
    // Folding the results away clears them.
    connect(m_navBar, &NavBar::groupToggled, this, [this](int group, bool expanded) {
        if (group == m_resultsGroup && !expanded && !Busy())
            m_tree->clear();
    });
}

LibSucheFrame::~LibSucheFrame()
{
    m_count->Cancel();
}

bool LibSucheFrame::Busy() const
{
    return m_count->Busy();
}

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
    // While counting, the button cancels.
    if (Busy()) {
        m_count->Cancel();
        return;
    }
    m_tree->clear();
    m_total = 0;
    m_request = SearchRequest();
    m_expression = ProcessMacros().ExpandMacros(m_range->text().trimmed(), m_prompts);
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
        const bool searchable = kind == Band::KindText || kind == Band::KindIndexOnly;
        const bool marked = band->UserState() && band->UserState()->get(BandPrefs::InSelection);
        if (!searchable || !VolumeInScope(m_range->scope(), kind, marked))
            continue;
        m_searched.push_back(band);
        indexes.push_back(band->SearchIndex());
    }
    m_range->searchButton()->setText(QStringLiteral("&Abbrechen"));
    m_count->Start(std::move(indexes), m_request);
}

void LibSucheFrame::volumeCounted(int position, int hits)
{
    if (position < 0 || position >= static_cast<int>(m_searched.size()))
        return;
    Band* band = m_searched[static_cast<std::size_t>(position)];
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
    node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    m_total += hits;
    m_navBar->setGroupCaption(m_resultsGroup, hitsCaption(m_total));
    m_navBar->setExpanded(m_resultsGroup, true);
}

void LibSucheFrame::finished(int total, bool syntaxError, bool)
{
    m_range->searchButton()->setText(QStringLiteral("&Suchen"));
    m_range->SearchDone();
    if (syntaxError)
        m_prompts.ShowProblem(Lookup("fehler_im_ausdruck", QStringLiteral("Fehler im Ausdruck.")));
    m_navBar->setGroupCaption(m_resultsGroup, hitsCaption(total));
    emit searchFinished(total);
}

void LibSucheFrame::expand(QTreeWidgetItem* item)
{
    if (!item || item->parent() || item->data(0, LoadedRole).toBool())
        return;
    auto* band = static_cast<Band*>(item->data(0, BandRole).value<void*>());
    if (!band)
        return;
    const int hits = QLocale(QLocale::German).toInt(item->text(1));
    if (hits > 1000 && !AskOnce(m_prompts, m_globals.UserData(), QStringLiteral("Show1000Hits"))) {
        item->setExpanded(false);
        return;
    }
    item->setData(0, LoadedRole, true);
    // The hits with their context are read on a worker; the tree fills when they are there.
    auto* watcher = new QFutureWatcher<std::vector<SearchHit>>(this);
    const std::shared_ptr<const Index> index = band->SearchIndex();
    const SearchRequest request = m_request;
    connect(watcher, &QFutureWatcher<std::vector<SearchHit>>::finished, this, [this, watcher, item, band] {
        const std::vector<SearchHit> found = watcher->result();
        watcher->deleteLater();
        // The tree may have been cleared meanwhile.
        if (m_tree->indexOfTopLevelItem(item) < 0)
            return;
        addHits(item, *band, found);
    });
    watcher->setFuture(QtConcurrent::run([index, request] {
        std::vector<SearchHit> found;
        if (!index)
            return found;
        SearchStart start = index->StartSearch(request);
        SearchHit hit;
        while (start.search && start.search->NextHit(nullptr, ContextWords, hit))
            found.push_back(hit);
        return found;
    }));
}

void LibSucheFrame::addHits(QTreeWidgetItem* volumeNode, Band& band, const std::vector<SearchHit>& found)
{
    // Hits are grouped below the contents entries of their pages when the
    // volume has contents; the entries are made once and count their hits.
    Inhalt& contents = band.Contents();
    const bool loadedBefore = contents.LoadState() != Inhalt::State::NotLoaded;
    if (!loadedBefore)
        contents.Load();
    contents.AddUser();
    const bool grouped = contents.IsLoaded() && contents.EntryCount() > 0;
    std::unordered_map<int, QTreeWidgetItem*> entryNodes;
    std::unordered_map<QTreeWidgetItem*, int> counts;
    std::vector<int> chain;
    const auto nodeOfEntry = [&](int entry) {
        chain.clear();
        while (entry > Inhalt::TitleNode && entry < contents.NodeCount() && !entryNodes.contains(entry)) {
            chain.push_back(entry);
            entry = contents.node(entry).parent;
        }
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
        child->setData(0, HitNumberRole, ++number);
        child->setForeground(0, navy);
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
    if (band->Kind() != Band::KindText) {
        emit openVolumeAt(band, 1);
        return;
    }
    VolumeSearch search;
    search.expression = m_expression;
    search.phonetic = m_request.phonetic;
    search.caseSensitive = m_request.caseSensitive;
    search.distance = m_request.distance;
    search.row = row;
    emit openVolumeWithSearch(band, search);
}

}
