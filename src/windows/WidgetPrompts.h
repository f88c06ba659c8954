#pragma once

#include "app/Prompts.h"
#include "windows/MessageForm.h"

#include <memory>

class QWidget;

namespace folianto {

class GlobalUserData;
class Shell;

// The dialogs behind the engine's prompts, owned by the active window.
// Addresses in messages open through OpenWithShell and its guard; without
// the user preferences (the installation-folder dialog of the first start)
// they are shown as plain text.
class WidgetPrompts : public Prompts
{
public:
    explicit WidgetPrompts(GlobalUserData* userData = nullptr, Shell* shell = nullptr);
    ~WidgetPrompts() override;

    void ShowProblem(const QString& text) override;
    void ShowNote(const QString& text) override;
    Answer Ask(const QString& text) override;
    Answer AskWait(const QString& text) override;
    OnceAnswer ShowOnce(const OnceQuestion& question) override;
    bool ShowMessageWithLink(const QString& text, const QString& title, const QString& address) override;
    std::unique_ptr<WaitProgress> StartWait(const QString& status) override;
    void RequestQuit() override;

    // What a click on a message's address does: `askFirst` asks the security
    // question of the shell-open prompt first. Empty without preferences.
    LinkOpener Opener(bool askFirst);

private:
    static QWidget* owner();

    GlobalUserData* m_userData;
    std::unique_ptr<Shell> m_ownShell;
    Shell* m_shell;
};

}
