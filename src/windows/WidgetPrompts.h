#pragma once

#include "app/Prompts.h"

class QWidget;

namespace folianto {

// The dialogs behind the engine's prompts, owned by the active window.
class WidgetPrompts : public Prompts
{
public:
    void ShowProblem(const QString& text) override;
    void ShowNote(const QString& text) override;
    Answer Ask(const QString& text) override;
    Answer AskWait(const QString& text) override;
    OnceAnswer ShowOnce(const OnceQuestion& question) override;
    bool ShowMessageWithLink(const QString& text, const QString& title, const QString& address) override;
    std::unique_ptr<WaitProgress> StartWait(const QString& status) override;
    void RequestQuit() override;

private:
    static QWidget* owner();
};

}
