#pragma once

#include "app/Colours.h"
#include "search/WordList.h"
#include "volume/InhaltModel.h"

#include <QAbstractItemModel>

#include <functional>
#include <vector>

namespace folianto {

class Baende;
class Band;

// Whether a volume belongs to the scope of a library search: 1 the installed
// volumes, 2 all, 3 the volumes the user marked ("InSelection").
bool VolumeInScope(int scope, int kind, bool inSelection);

// The contents of all the library's volumes for one tree: a top row per
// volume (columns "Nummer", "Titel", "Seiten") with its contents below,
// loaded when the row is first expanded. While the model shows a volume's
// contents it counts as one of their users, so that closing a volume window
// does not pull them away; UnloadVolume() lets them go.
class LibInhaltModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Column { NumberColumn = 0, TitleColumn = 1, PagesColumn = 2, ColumnCount = 3 };
    static constexpr int VolumeNode = 0; // a volume's row stands where its title node would

    struct Place
    {
        int volume = -1; // the row of the volume
        int node = VolumeNode;
        bool operator==(const Place&) const = default;
    };

    LibInhaltModel(Baende& baende, PanelColours colours, QObject* parent = nullptr);
    ~LibInhaltModel() override;

    // The volume rows anew (after an installation or removal).
    void BuildVolumeNodes();

    int volumeCount() const { return static_cast<int>(m_volumes.size()); }
    Band* volumeAt(int row) const;
    bool entriesLoaded(int row) const;
    // Loads a volume's contents into the tree; false when it has none.
    bool LoadVolume(int row);
    // Drops a volume's entries from the tree and, when no volume window uses
    // them, the contents themselves.
    void UnloadVolume(int row);
    // Whether a volume window (not this model) uses the volume's contents.
    bool UsedByWindow(int row) const;

    Place placeOf(const QModelIndex& index) const;
    QModelIndex indexOf(Place place, int column = NumberColumn) const;
    // The start page of the place: 1 for a volume row.
    int pageOf(Place place) const;
    // The tip over the first column: the titles from the volume down, each
    // line indented two blanks more than the one above.
    QString pathHint(Place place) const;

    // The next entry after `from` whose title matches every pattern. Volumes
    // for which `inScope` says no are passed over; `visiting` is told each
    // volume row the walk comes to and may stop the walk by returning false.
    std::optional<Place> FindTitle(Place from, const WordPatternList& patterns,
        const std::function<bool(int)>& inScope, const std::function<bool(int)>& visiting);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A volume's contents stopped at damaged data; the entries before stay.
    void loadFailed(const QString& message);

private:
    struct Volume
    {
        Band* band = nullptr;
        QString code;
        bool loaded = false; // its entries are in the tree and the model holds the contents
        InhaltRows rows;
    };

    const Volume* volume(int row) const;
    static quintptr idOf(Place place);
    static Place placeOfId(quintptr id);
    void releaseAll();

    Baende& m_baende;
    PanelColours m_colours;
    std::vector<Volume> m_volumes;
};

}
