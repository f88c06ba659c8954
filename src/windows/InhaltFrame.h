#pragma once

#include "volume/InhaltNavigation.h"

#include <QTreeView>
#include <QWidget>

#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QMenu;
class QPushButton;
class QRadioButton;

namespace folianto {

class Band;
class EditMRU;
class Globals;
class InhaltModel;
class NavBar;
class Prompts;

// The tree of the contents panel. Its copy slot is what the window's
// "&Kopieren" calls on the widget that has the focus.
class InhaltTree : public QTreeView
{
    Q_OBJECT
public:
    using QTreeView::QTreeView;

public slots:
    void copy() { emit copyRequested(); }

signals:
    void copyRequested();
};

// The contents panel of a volume window: the volume's contents as a tree with
// check boxes from which the volume's selection is made, restricted to,
// saved and loaded, a title search, display levels and copying. The volume
// must be open (its contents loaded) while the panel shows it. The panel
// never shows a page itself: it asks its window through pageRequested().
class InhaltFrame : public QWidget
{
    Q_OBJECT
public:
    InhaltFrame(Band& band, Globals& globals, Prompts& prompts, QWidget* parent = nullptr);
    ~InhaltFrame() override;

    // At the window's start: the tree at level 1, the title node focused.
    void BuildTree();
    // Follows a page shown by the window, without asking for it again.
    void SelectPageEntry(int page);
    // The range of the focused node's ancestor on the level (title node 0).
    AncestorRange AncestorPageRange(int level) const;
    // One step of the title search after `fromNode` (NoNode: from the start);
    // false, after the notice, when nothing further matches.
    bool FindNextTitle(int fromNode);
    void SetCheckBoxes(bool shown);
    void SetRestricted(bool restricted);
    // With the file dialogs.
    bool LoadSelection();
    void SaveSelection();
    // The same without dialogs.
    bool LoadSelectionFrom(const QString& path);
    bool SaveSelectionTo(const QString& path);
    void CopyContents();
    // The text CopyContents() puts on the clipboard.
    QString ContentsTextShown() const;
    void ShowLevel(int n);
    // "&Suchen": the keywords with the options of the search group.
    void Search();

    bool checkBoxesShown() const { return m_checkBoxes; }
    bool restricted() const { return m_restricted; }
    int focusedNode() const;
    void focusNode(int node);

    InhaltTree* tree() const { return m_tree; }
    InhaltModel* model() const { return m_model.get(); }
    EditMRU* keywordsEdit() const { return m_keywords; }
    QRadioButton* undButton() const { return m_und; }
    QCheckBox* tolerantBox() const { return m_tolerant; }
    QCheckBox* caseBox() const { return m_caseSensitive; }
    NavBar* navBar() const { return m_navBar; }
    // The pop-up menu's commands that the window puts in its own menus too.
    QAction* checkBoxesAction() const { return m_checkBoxesAction; }
    QAction* restrictAction() const { return m_restrictAction; }
    QAction* loadSelectionAction() const { return m_loadAction; }
    QAction* saveSelectionAction() const { return m_saveAction; }
    QAction* copyAction() const { return m_copyAction; }

signals:
    // The window is asked to show the page; `toText` brings the text to the
    // front (double click or Enter).
    void pageRequested(int page, bool toText);
    // The volume was restricted to its selection or set free again; `name`
    // is the selection file's name once one was loaded, empty otherwise.
    void restrictionChanged(bool restricted, const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createSearchGroup(QWidget* group);
    void createTree();
    void createActions();
    void currentChanged(const QModelIndex& current);
    void requestFocusedPage(bool toText);
    void applyVisibility();
    void updateSelectionCommands();
    void showContextMenu(const QPoint& at);
    bool nodeShown(int node, std::vector<signed char>& cache) const;

    Band& m_band;
    Globals& m_globals;
    Prompts& m_prompts;
    std::unique_ptr<InhaltModel> m_model;
    InhaltPageIndex m_pageIndex;
    NavBar* m_navBar = nullptr;
    InhaltTree* m_tree = nullptr;
    EditMRU* m_keywords = nullptr;
    QRadioButton* m_oder = nullptr;
    QRadioButton* m_und = nullptr;
    QCheckBox* m_tolerant = nullptr;
    QCheckBox* m_caseSensitive = nullptr;
    QPushButton* m_searchButton = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_checkBoxesAction = nullptr;
    QAction* m_restrictAction = nullptr;
    QAction* m_loadAction = nullptr;
    QAction* m_saveAction = nullptr;
    QAction* m_copyAction = nullptr;

    std::optional<WordPatternList> m_patterns;
    WordListMode m_mode = WordListMode::AnyPattern;
    bool m_restricted = false;
    bool m_checkBoxes = false;
    bool m_following = false;
    std::vector<int> m_hiddenNodes;
    QString m_selectionName;
};

}
