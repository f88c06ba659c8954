#pragma once

#include "search/Index.h"

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace folianto {

class Band;
class Baende;
class Globals;
class LibraryHitCount;
class NavBar;
class Prompts;
class SuchbereichFrame;

// A search of the library handed to a volume window: the same search run
// there, with the hit row to select (1-based; 1 for a volume node).
struct VolumeSearch
{
    QString expression;
    bool phonetic = false;
    bool caseSensitive = false;
    int distance = 20;
    int row = 1;
};

// The library's full-text search: the hits per volume of the volumes in scope
// (counted two volumes at a time, listed in volume order), each volume's hits
// shown with their context, grouped by the volume's contents, when its node is
// opened. A double click runs the search in the volume's window and selects
// the hit there.
class LibSucheFrame : public QWidget
{
    Q_OBJECT
public:
    LibSucheFrame(Baende& baende, Globals& globals, Prompts& prompts, QWidget* parent = nullptr);
    ~LibSucheFrame() override;

    // "&Suchen"; while a search or the loading of a volume's hits runs, the
    // button reads "&Abbrechen" and this stops it.
    void Search();
    void Cancel();
    bool Busy() const;
    SuchbereichFrame* rangePanel() const { return m_range; }
    // What the search did: volumes done, hits, cancelled.
    QLabel* statusLabel() const { return m_status; }
    QTreeWidget* tree() const { return m_tree; }
    NavBar* navBar() const { return m_navBar; }

signals:
    void openVolumeAt(folianto::Band* band, int page);
    void openVolumeWithSearch(folianto::Band* band, const folianto::VolumeSearch& search);
    void searchFinished(int hits);

private:
    void volumeCounted(int position, int hits);
    void finished(int total, bool syntaxError, bool cancelled);
    void workEnded();
    void expand(QTreeWidgetItem* item);
    void hitsLoaded(QTreeWidgetItem* item, Band* band, const std::vector<SearchHit>& found, bool cancelled);
    void open(QTreeWidgetItem* item);
    void addHits(QTreeWidgetItem* volumeNode, Band& band, const std::vector<SearchHit>& found);
    QString hitsCaption(int total) const;

    Baende& m_baende;
    Globals& m_globals;
    Prompts& m_prompts;
    NavBar* m_navBar = nullptr;
    int m_resultsGroup = 0;
    SuchbereichFrame* m_range = nullptr;
    QTreeWidget* m_tree = nullptr;
    LibraryHitCount* m_count = nullptr;
    QLabel* m_status = nullptr;
    CancelFlag m_loadCancel; // loading a volume's hits
    int m_loading = 0;       // volumes whose hits are being loaded
    std::vector<Band*> m_searched; // by position of the running count
    SearchRequest m_request;
    QString m_expression; // as searched, macros expanded
    int m_total = 0;
};

}
