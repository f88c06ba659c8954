#pragma once

#include "app/Prompts.h"
#include "cli/Command.h"

namespace folianto::cli {

// Prompts of the command line: what a window would show goes to standard
// error as a line of its own; questions are answered with "cancel", so that
// nothing is done that the user did not ask for.
class CliPrompts : public Prompts
{
public:
    void ShowProblem(const QString& text) override { PrintError(text + QLatin1Char('\n')); }
    void ShowNote(const QString& text) override { PrintError(text + QLatin1Char('\n')); }
    Answer Ask(const QString& text) override
    {
        PrintError(text + QLatin1Char('\n'));
        return Answer::Cancel;
    }
    Answer AskWait(const QString& text) override
    {
        PrintError(text + QLatin1Char('\n'));
        return Answer::Cancel;
    }
    OnceAnswer ShowOnce(const OnceQuestion& question) override
    {
        PrintError(question.text + QLatin1Char('\n'));
        return {};
    }
    bool ShowMessageWithLink(const QString& text, const QString&, const QString&) override
    {
        PrintError(text + QLatin1Char('\n'));
        return true;
    }
    std::unique_ptr<WaitProgress> StartWait(const QString&) override { return nullptr; }
    void RequestQuit() override { }
};

}
