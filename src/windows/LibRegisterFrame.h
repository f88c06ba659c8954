#pragma once

#include <QWidget>

#include <memory>

class QPushButton;
class QTreeView;

namespace folianto {

class Band;
class Baende;
class Globals;
class LibRegisterModel;
class NavBar;
class Prompts;
class SuchbereichFrame;

// The library's register panel: the registers of the volumes in scope,
// merged into one list in register order on the first search and filtered
// by the search text. The merged list is dropped again when the scope
// changes or the list is folded away, and the registers with it unless a
// volume window uses them.
class LibRegisterFrame : public QWidget
{
    Q_OBJECT
public:
    LibRegisterFrame(Baende& baende, Globals& globals, Prompts& prompts, QWidget* parent = nullptr);
    ~LibRegisterFrame() override;

    // The range panel's "&Suchen": builds the merged register if needed and
    // shows the entries that contain the text. False when nothing was shown.
    bool Search();
    // "&Alle": every entry again.
    void ShowAll();
    // Drops the merged register.
    void Drop();
    // The window is minimised: registers no window uses may go.
    void UnloadUnused();

    SuchbereichFrame* rangePanel() const { return m_range; }
    QTreeView* list() const { return m_list; }
    LibRegisterModel* model() const { return m_model.get(); }
    NavBar* navBar() const { return m_navBar; }
    QPushButton* allButton() const { return m_allButton; }

signals:
    void openVolumeAt(folianto::Band* band, int page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Build();
    void UpdateCaption(int shown);
    void OpenCurrent();

    Baende& m_baende;
    Globals& m_globals;
    Prompts& m_prompts;
    NavBar* m_navBar = nullptr;
    int m_listGroup = 0;
    SuchbereichFrame* m_range = nullptr;
    QPushButton* m_allButton = nullptr;
    QTreeView* m_list = nullptr;
    std::unique_ptr<LibRegisterModel> m_model;
    bool m_built = false;
    bool m_busy = false;
};

}
