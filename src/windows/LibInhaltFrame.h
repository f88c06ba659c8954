#pragma once

#include "volume/LibInhaltModel.h"

#include <QWidget>

#include <functional>
#include <memory>

class QTreeView;

namespace folianto {

class Band;
class Baende;
class Globals;
class NavBar;
class Prompts;
class SuchbereichFrame;

// The library's contents panel: a top row per volume of the library whose
// contents load when it is first expanded, a title search across the volumes
// of the chosen scope, and opening a volume at an entry.
class LibInhaltFrame : public QWidget
{
    Q_OBJECT
public:
    LibInhaltFrame(Baende& baende, Globals& globals, Prompts& prompts, QWidget* parent = nullptr);
    ~LibInhaltFrame() override;

    void BuildVolumeNodes();
    // Shows exactly the volumes of the range panel's scope.
    void ApplyScope();
    // The range panel's "&Suchen": the next entry whose title holds every word.
    bool SearchTitles();
    // Drops the contents of volumes no window uses, but the focused one's.
    void UnloadUnused();
    // Another panel came to the front: marks may change meanwhile.
    void MarkScopeStale();
    // The panel came to the front.
    void RefreshOnShow();

    QTreeView* tree() const { return m_tree; }
    LibInhaltModel* model() const { return m_model.get(); }
    SuchbereichFrame* rangePanel() const { return m_range; }
    NavBar* navBar() const { return m_navBar; }
    bool volumeShown(int row) const;

signals:
    // A volume is to be opened at the page (1 for a volume row).
    void openVolumeAt(folianto::Band* band, int page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inScope(int row) const;
    void openFocused();
    void fitColumns();

    Prompts& m_prompts;
    std::unique_ptr<LibInhaltModel> m_model;
    NavBar* m_navBar = nullptr;
    SuchbereichFrame* m_range = nullptr;
    QTreeView* m_tree = nullptr;
    bool m_refreshOnShow = false;
};

}
