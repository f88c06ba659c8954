/*
 * Stands in for the Prompts interface in tests: each message or question is logged to `shown` with
 * a German prefix and answered from the front of a queue that the test fills beforehand. Ask and
 * AskWait share one queue and give Cancel once it is empty. ShowOnce has its own queue and gives a
 * default answer when it runs dry. StartWait hands back no progress object and RequestQuit only
 * sets a flag, so a test reads everything from these public fields afterwards.
 */
#pragma once

#include "app/Prompts.h"

#include <QStringList>

#include <deque>

namespace folianto::testing {

// Prompts that answer from a script and record what they were asked.
class ScriptedPrompts : public Prompts
{
public:
    std::deque<Answer> answers;          // for Ask and AskWait, in order
    std::deque<OnceAnswer> onceAnswers;  // for ShowOnce
    QStringList shown;                   // "Problem: text", "Hinweis: text", ...
    QList<OnceQuestion> onceQuestions;
    bool quitRequested = false;

    void ShowProblem(const QString& text) override { shown << QStringLiteral("Problem: ") + text; }
    void ShowNote(const QString& text) override { shown << QStringLiteral("Hinweis: ") + text; }
    Answer Ask(const QString& text) override
    {
        shown << QStringLiteral("Frage: ") + text;
        return next(Answer::Cancel);
    }
    Answer AskWait(const QString& text) override
    {
        shown << QStringLiteral("Warten: ") + text;
        return next(Answer::Cancel);
    }
    OnceAnswer ShowOnce(const OnceQuestion& question) override
    {
        onceQuestions << question;
        if (onceAnswers.empty())
            return {};
        const OnceAnswer answer = onceAnswers.front();
        onceAnswers.pop_front();
        return answer;
    }
    bool ShowMessageWithLink(const QString& text, const QString& title, const QString&) override
    {
        shown << title + QStringLiteral(": ") + text;
        return true;
    }
    std::unique_ptr<WaitProgress> StartWait(const QString&) override { return nullptr; }
    void RequestQuit() override { quitRequested = true; }

private:
    // Answers come out in the order they were queued, so a test lists them in the order the code
    // asks. An empty queue yields `fallback` and consumes nothing.
    Answer next(Answer fallback)
    {
        if (answers.empty())
            return fallback;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}
