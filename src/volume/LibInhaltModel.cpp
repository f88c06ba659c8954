/*
 * Presents every volume of the library as a top-level row of a Qt item model, with that volume's
 * contents tree under it. The contents are loaded lazily when a view fetches more for the row.
 * Each index's internal id packs the volume row into the upper 32 bits and the contents node into
 * the lower 32, so parent() and data() recover the place without stored pointers. Loading a volume
 * adds one user to its shared contents; unloading, rebuilding or destruction releases that user
 * and unloads the contents only when no other user remains. Row numbers and child lookups of
 * loaded contents come from the InhaltRows kept per volume.
 */
#include "volume/LibInhaltModel.h"

#include "app/BandUserData.h"
#include "app/Util.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "volume/Inhalt.h"
#include "volume/InhaltNavigation.h"
#include "volume/Unicode.h"

#include <QFont>

namespace folianto {

// idOf shifts the volume row left by 32 bits, which needs an id of at least 64 bits.
static_assert(sizeof(quintptr) >= 8, "a model index carries the volume row and the node together");

bool VolumeInScope(int scope, int kind, bool inSelection)
{
    // Any scope other than 2 and 3 falls to the kind check, not only scope 1.
    switch (scope) {
    case 2:
        return true;
    case 3:
        return inSelection;
    default:
        return kind == Band::KindText;
    }
}

LibInhaltModel::LibInhaltModel(Baende& baende, PanelColours colours, QObject* parent)
    : QAbstractItemModel(parent)
    , m_baende(baende)
    , m_colours(colours)
{
    // Built at once, so volumeCount() reflects the library before any view attaches.
    BuildVolumeNodes();
}

LibInhaltModel::~LibInhaltModel()
{
    // Gives back the model's share of every loaded volume's contents, so contents that no window
    // uses are unloaded together with the model.
    releaseAll();
}

void LibInhaltModel::releaseAll()
{
    for (Volume& v : m_volumes) {
        if (!v.loaded)
            continue;
        Inhalt& contents = v.band->Contents();
        contents.ReleaseUser();
        // Unloads only when this release left no user; an open volume window keeps the contents
        // loaded.
        if (!contents.InUse())
            contents.Unload();
        v.loaded = false;
    }
}

void LibInhaltModel::BuildVolumeNodes()
{
    // The reset also brackets the release, so views drop every index before the contents behind
    // loaded volumes can go.
    beginResetModel();
    releaseAll();
    m_volumes.clear();
    for (int i = 0; i < m_baende.Count(); ++i) {
        // Null entries are skipped, so model rows need not match the Baende indexes; the code is
        // copied alongside for the number column.
        if (Band* band = m_baende.At(i))
            m_volumes.push_back({ band, m_baende.CodeAt(i), false, {} });
    }
    endResetModel();
}

const LibInhaltModel::Volume* LibInhaltModel::volume(int row) const
{
    return row >= 0 && row < volumeCount() ? &m_volumes[static_cast<std::size_t>(row)] : nullptr;
}

Band* LibInhaltModel::volumeAt(int row) const
{
    const Volume* v = volume(row);
    return v ? v->band : nullptr;
}

bool LibInhaltModel::entriesLoaded(int row) const
{
    const Volume* v = volume(row);
    return v && v->loaded;
}

bool LibInhaltModel::UsedByWindow(int row) const
{
    const Volume* v = volume(row);
    if (!v)
        return false;
    // While loaded, the model itself is one user, so a window is present only when the count
    // exceeds one. Example: loaded with 2 users gives true, loaded with 1 gives false, unloaded
    // with 1 gives true.
    return v->band->Contents().UserCount() > (v->loaded ? 1 : 0);
}

bool LibInhaltModel::LoadVolume(int row)
{
    if (row < 0 || row >= volumeCount())
        return false;
    Volume& v = m_volumes[static_cast<std::size_t>(row)];
    if (v.loaded)
        return true;
    Inhalt& contents = v.band->Contents();
    QString error;
    // Only contents not loaded at all are loaded here. Contents a window already loaded are
    // reused, and their earlier load error is not reported again.
    if (contents.LoadState() == Inhalt::State::NotLoaded) {
        // Falls back to the info title when the volume has no title of its own.
        const QString title = v.band->GetTitle().isEmpty() ? v.band->InfoTitle() : v.band->GetTitle();
        contents.SetVolumeTitle(Unicode::FromDisplayText(title));
        contents.Load();
        error = contents.LoadError();
    }
    // Held from here on, so that a volume window closing leaves them loaded.
    contents.AddUser();
    InhaltRows rows(contents);
    const int count = rows.childCount(Inhalt::TitleNode);
    const QModelIndex parent = indexOf({ row, VolumeNode });
    // The insertion is announced before the rows are stored, so views see the old empty state in
    // beginInsertRows and the new rows after endInsertRows.
    if (count > 0)
        beginInsertRows(parent, 0, count - 1);
    v.rows = std::move(rows);
    v.loaded = true;
    if (count > 0)
        endInsertRows();
    else
        emit dataChanged(parent, indexOf({ row, VolumeNode }, PagesColumn));
    if (!error.isEmpty())
        emit loadFailed(error);
    // Returns false for a volume without entries, even though it now counts as loaded and held.
    return count > 0;
}

void LibInhaltModel::UnloadVolume(int row)
{
    if (!entriesLoaded(row))
        return;
    Volume& v = m_volumes[static_cast<std::size_t>(row)];
    Inhalt& contents = v.band->Contents();
    // Counted from the rows still held, because beginRemoveRows must name the rows as the views
    // still know them.
    const int count = v.rows.childCount(Inhalt::TitleNode);
    const QModelIndex parent = indexOf({ row, VolumeNode });
    // The views let go of the rows before their data goes.
    if (count > 0)
        beginRemoveRows(parent, 0, count - 1);
    v.loaded = false;
    v.rows = InhaltRows();
    // The model's user is released only after its rows are gone; the contents are unloaded only if
    // no window still uses them.
    contents.ReleaseUser();
    if (!contents.InUse())
        contents.Unload();
    if (count > 0)
        endRemoveRows();
}

quintptr LibInhaltModel::idOf(Place place)
{
    // Example: volume 3 and node 5 give 0x0000000300000005. The node passes through uint32, so a
    // negative node fills only the low 32 bits and cannot overwrite the volume bits.
    return (static_cast<quintptr>(place.volume) << 32) | static_cast<quintptr>(static_cast<std::uint32_t>(place.node));
}

LibInhaltModel::Place LibInhaltModel::placeOfId(quintptr id)
{
    // Reverses idOf: 0x0000000300000005 gives {3, 5}. A low half of 0xFFFFFFFF comes back as -1
    // through the int conversion.
    return { static_cast<int>(id >> 32), static_cast<int>(id & 0xFFFFFFFFu) };
}

LibInhaltModel::Place LibInhaltModel::placeOf(const QModelIndex& index) const
{
    // An invalid index maps to volume -1, which volume() rejects, so the root never resolves to a
    // volume.
    if (!index.isValid())
        return { -1, VolumeNode };
    return placeOfId(index.internalId());
}

QModelIndex LibInhaltModel::indexOf(Place place, int column) const
{
    const Volume* v = volume(place.volume);
    if (!v || column < 0 || column >= ColumnCount)
        return {};
    if (place.node == VolumeNode)
        return createIndex(place.volume, column, idOf(place));
    // Entry indexes exist only for loaded volumes, and only for nodes within the contents.
    if (!v->loaded || place.node < 0 || place.node >= v->band->Contents().NodeCount())
        return {};
    // An entry's row is its position under its parent, taken from InhaltRows, not its node number.
    return createIndex(v->rows.rowOf(place.node), column, idOf(place));
}

int LibInhaltModel::pageOf(Place place) const
{
    const Volume* v = volume(place.volume);
    // Volume rows, unknown volumes and unloaded contents all start at page 1.
    if (!v || place.node == VolumeNode || !v->loaded)
        return 1;
    const Inhalt& contents = v->band->Contents();
    return place.node < contents.NodeCount() ? contents.node(place.node).page : 1;
}

QString LibInhaltModel::pathHint(Place place) const
{
    const Volume* v = volume(place.volume);
    if (!v)
        return {};
    QStringList titles;
    if (v->loaded) {
        const Inhalt& contents = v->band->Contents();
        // Climbs from the node through its parents, prepending each title, so the list runs from
        // the top down. The walk stops at the title node, whose place the volume's own title takes
        // below.
        for (int n = place.node; n > Inhalt::TitleNode && n < contents.NodeCount(); n = contents.node(n).parent)
            titles.prepend(contents.DisplayTitle(n));
    }
    titles.prepend(v->band->GetTitle());
    QString hint;
    for (int i = 0; i < titles.size(); ++i) {
        if (i > 0)
            hint += QLatin1Char('\n');
        // Example: titles Band, Kapitel, Abschnitt give "Band", "  Kapitel" and "    Abschnitt" on
        // three lines.
        hint += QString(2 * i, QLatin1Char(' ')) + titles[i];
    }
    return hint;
}

QModelIndex LibInhaltModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only items in column 0 have children, as Qt tree views expect.
    if (column < 0 || column >= ColumnCount || parent.column() > 0)
        return {};
    if (!parent.isValid())
        return row >= 0 && row < volumeCount() ? createIndex(row, column, idOf({ row, VolumeNode })) : QModelIndex();
    const Place at = placeOf(parent);
    const Volume* v = volume(at.volume);
    if (!v || !v->loaded)
        return {};
    // Maps the parent node and row to a contents node; NoNode means the row lies out of range.
    const int node = v->rows.childAt(at.node, row);
    return node == Inhalt::NoNode ? QModelIndex() : createIndex(row, column, idOf({ at.volume, node }));
}

QModelIndex LibInhaltModel::parent(const QModelIndex& child) const
{
    const Place at = placeOf(child);
    const Volume* v = volume(at.volume);
    // Volume rows are top-level and have no parent.
    if (!v || at.node == VolumeNode || !v->loaded)
        return {};
    const Inhalt& contents = v->band->Contents();
    if (at.node >= contents.NodeCount())
        return {};
    // indexOf turns a parent equal to VolumeNode into the volume's own row, numbered by volume
    // rather than by InhaltRows.
    return indexOf({ at.volume, contents.node(at.node).parent });
}

int LibInhaltModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return volumeCount();
    // Only column 0 has children.
    if (parent.column() > 0)
        return 0;
    const Place at = placeOf(parent);
    const Volume* v = volume(at.volume);
    return v && v->loaded ? v->rows.childCount(at.node) : 0;
}

int LibInhaltModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

bool LibInhaltModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return volumeCount() > 0;
    const Place at = placeOf(parent);
    // A volume not yet loaded promises children; loading tells the truth.
    if (at.node == VolumeNode && !entriesLoaded(at.volume))
        return parent.column() == 0;
    return rowCount(parent) > 0;
}

bool LibInhaltModel::canFetchMore(const QModelIndex& parent) const
{
    const Place at = placeOf(parent);
    // Only an unloaded volume row can fetch; the entries below it load whole with their volume.
    return parent.isValid() && at.node == VolumeNode && !entriesLoaded(at.volume);
}

void LibInhaltModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        LoadVolume(placeOf(parent).volume);
}

QVariant LibInhaltModel::data(const QModelIndex& index, int role) const
{
    const Place at = placeOf(index);
    const Volume* v = volume(at.volume);
    if (!v)
        return {};
    Band& band = *v->band;
    const bool volumeRow = at.node == VolumeNode;
    switch (role) {
    case Qt::DisplayRole:
        if (volumeRow) {
            if (index.column() == NumberColumn)
                return v->code;
            if (index.column() == TitleColumn)
                return band.GetTitle();
            const int pages = band.PageCount();
            // A page count of zero or less shows blank; a positive count is grouped by
            // ThousandsDots.
            return pages > 0 ? ThousandsDots(QString::number(pages)) : QString();
        }
        // Entry rows show their title in the number column. They show page text in the pages
        // column only when the contents carry page numbers, and leave the title column empty.
        if (!v->loaded || at.node >= band.Contents().NodeCount())
            return {};
        if (index.column() == NumberColumn)
            return band.Contents().DisplayTitle(at.node);
        if (index.column() == PagesColumn && band.Contents().HasPageNumbers())
            return PageCountText(band.Contents(), at.node);
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == PagesColumn)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::FontRole:
        if (volumeRow) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::BackgroundRole:
        // Volume and entry rows alike take the background chosen by their volume's kind.
        return ToQColor(band.Kind() == Band::KindText ? m_colours.volumeWithText : m_colours.otherVolume);
    case Qt::ToolTipRole:
        if (index.column() == NumberColumn)
            return pathHint(at);
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags LibInhaltModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Place at = placeOf(index);
    // Asks column 0 because rowCount is 0 in other columns. A childless entry is marked as never
    // having children; volume rows never are, since they may still load.
    if (at.node != VolumeNode && rowCount(index.siblingAtColumn(0)) == 0)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

QVariant LibInhaltModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NumberColumn:
        return QStringLiteral("Nummer");
    case TitleColumn:
        return QStringLiteral("Titel");
    default:
        // Every section other than the first two is labelled as pages.
        return QStringLiteral("Seiten");
    }
}

std::optional<LibInhaltModel::Place> LibInhaltModel::FindTitle(Place from, const WordPatternList& patterns,
    const std::function<bool(int)>& inScope, const std::function<bool(int)>& visiting)
{
    // A start before the first volume begins at volume 0 and reports it to visiting here, because
    // the loop calls visiting only for rows after the start.
    if (from.volume < 0) {
        from = { 0, VolumeNode };
        if (volumeCount() > 0 && visiting && !visiting(0))
            return std::nullopt;
    }
    for (int row = from.volume; row < volumeCount(); ++row) {
        int node = VolumeNode;
        // The starting volume resumes after the from node; later volumes are searched from the
        // beginning.
        if (row == from.volume) {
            node = from.node;
        } else if (visiting && !visiting(row)) {
            return std::nullopt;
        }
        if (inScope && !inScope(row))
            continue;
        // Searching loads every in-scope volume it reaches into the tree, and the volume stays
        // loaded and held afterwards.
        if (!entriesLoaded(row))
            LoadVolume(row);
        const Inhalt& contents = m_volumes[static_cast<std::size_t>(row)].band->Contents();
        // std::max lifts VolumeNode or a negative node to 0, so scanning starts at node 1.
        // Example: from {2, 7} checks nodes 8 onward in volume 2, then from node 1 in volume 3.
        for (int n = std::max(node, 0) + 1; n < contents.NodeCount(); ++n) {
            if (MatchWordList(contents.Title(n), patterns, WordListMode::AllPatterns))
                return Place { row, n };
        }
    }
    return std::nullopt;
}

}
