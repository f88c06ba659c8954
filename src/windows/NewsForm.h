#pragma once

#include "update/QuillonNews.h"

#include <QDialog>

#include <vector>

class QStatusBar;
class QTreeView;

namespace folianto {

class GlobalUserData;
class NewsModel;
class Prompts;
class Shell;

// "Folianto - Meldungen": the news of the server in a sortable list. The
// status bar shows the address of the row under the mouse; a double click or
// Enter opens it in the browser or mail program after the usual question.
class NewsForm : public QDialog
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Folianto - Meldungen");

    NewsForm(std::vector<QuillonNews> news, Prompts& prompts, GlobalUserData& userData, Shell& shell,
        QWidget* owner = nullptr);

    QTreeView* view() const { return m_view; }
    NewsModel* model() const { return m_model; }
    QStatusBar* statusBar() const { return m_statusBar; }
    // Opens the address of a row; false when it is none that may be opened
    // or the user declined.
    bool OpenRow(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Prompts& m_prompts;
    GlobalUserData& m_userData;
    Shell& m_shell;
    NewsModel* m_model;
    QTreeView* m_view;
    QStatusBar* m_statusBar;
};

// Centres a dialog on the main window its owner belongs to (the owner may be
// a dialog itself).
void CentreOnMainWindow(QWidget& dialog);

// Shows the news modally, centred on the owner's main window.
void ShowNews(const std::vector<QuillonNews>& news, Prompts& prompts, GlobalUserData& userData, Shell& shell,
    QWidget* owner);

}
