#pragma once

#include "search/Index.h"

#include <QWidget>

#include <memory>
#include <vector>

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

// The library's full-text search: the hits per volume of the volumes in scope
// (counted two volumes at a time, listed in volume order), each volume's hits
// shown with their context when its node is opened. A double click opens the
// volume at the hit's page.
class LibSucheFrame : public QWidget
{
    Q_OBJECT
public:
    LibSucheFrame(Baende& baende, Globals& globals, Prompts& prompts, QWidget* parent = nullptr);
    ~LibSucheFrame() override;

    void Search();
    bool Busy() const;
    SuchbereichFrame* rangePanel() const { return m_range; }
    QTreeWidget* tree() const { return m_tree; }
    NavBar* navBar() const { return m_navBar; }

signals:
    void openVolumeAt(folianto::Band* band, int page);
    void searchFinished(int hits);

private:
    void volumeCounted(int position, int hits);
    void finished(int total, bool syntaxError, bool cancelled);
    void expand(QTreeWidgetItem* item);
    void open(QTreeWidgetItem* item);
    QString hitsCaption(int total) const;

    Baende& m_baende;
    Globals& m_globals;
    Prompts& m_prompts;
    NavBar* m_navBar = nullptr;
    int m_resultsGroup = 0;
    SuchbereichFrame* m_range = nullptr;
    QTreeWidget* m_tree = nullptr;
    LibraryHitCount* m_count = nullptr;
    std::vector<Band*> m_searched; // by position of the running count
    SearchRequest m_request;
    int m_total = 0;
};

}
