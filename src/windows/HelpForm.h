#pragma once

#include "app/HelpTopics.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QTextBrowser;
class QUrl;

namespace folianto {

class GlobalUserData;
class Prompts;
class Shell;

// The help window: the user manual compiled into the program (":/manual"),
// with "Zurück", "Vor" and "Inhalt". Pages of the manual open in the window;
// web and mail addresses go to the desktop after the shell-open question,
// exactly as links elsewhere in the program; anything else is not followed.
class HelpForm : public QMainWindow
{
    Q_OBJECT
public:
    HelpForm(Prompts& prompts, GlobalUserData& userData, Shell& shell, QWidget* parent = nullptr);
    ~HelpForm() override;

    // Shows the page of a context and brings the window to the front.
    void ShowContext(HelpContext context);
    // What a click on a link of the shown page does.
    void FollowLink(const QUrl& link);

    QTextBrowser* Browser() const { return m_browser; }
    QAction* ZurueckAction() const { return m_back; }
    QAction* VorAction() const { return m_forward; }
    QAction* InhaltAction() const { return m_home; }

private:
    void showPage(const QUrl& url);

    Prompts& m_prompts;
    GlobalUserData& m_userData;
    Shell& m_shell;
    QTextBrowser* m_browser = nullptr;
    QAction* m_back = nullptr;
    QAction* m_forward = nullptr;
    QAction* m_home = nullptr;
};

// Opens the help at the page of `context`: one help window for the whole
// program, created on first use near `from` and reused (raised) afterwards.
// `prompts` and `userData` must live as long as the program (the library's
// own do); the window asks them before a web link is opened. Returns the window.
HelpForm* ShowHelp(QWidget* from, HelpContext context, Prompts& prompts, GlobalUserData& userData);

}
