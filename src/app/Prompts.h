#pragma once

#include <QString>

#include <memory>

namespace folianto {

// Message box captions.
inline const QString ProblemTitle = QStringLiteral("Problem");
inline const QString NoteTitle = QStringLiteral("Hinweis");
inline const QString QuestionTitle = QStringLiteral("Frage");
inline const QString WaitTitle = QStringLiteral("Warten");

enum class Answer { Yes, No, Cancel, Ok };

// The progress dialog of long work: a gauge, a status line and "&Abbrechen".
class WaitProgress
{
public:
    virtual ~WaitProgress() = default;
    virtual void SetStatus(const QString& text) = 0;
    // False once the user cancelled.
    virtual bool SetProgress(qint64 minimum, qint64 position, qint64 maximum) = 0;
};

// The gauge of the progress dialog holds at most 65536 steps; values are clamped into it.
struct GaugeRange
{
    qint64 minimum;
    qint64 position;
    qint64 maximum;
};
GaugeRange ClampGauge(qint64 minimum, qint64 position, qint64 maximum);

// The question that the user can silence for good ("Diese Meldung nicht mehr zeigen").
struct OnceQuestion
{
    bool okOnly = false;
    QString title;
    QString text;
    QString address; // shown clickable when not empty
};

struct OnceAnswer
{
    bool firstButton = false; // Yes, or OK in OK mode
    bool dontShowAgain = false;
};

// How the engine talks to the user. The widgets implement it with dialogs; tests
// script it. Engine code never shows a dialog itself.
class Prompts
{
public:
    virtual ~Prompts() = default;

    virtual void ShowProblem(const QString& text) = 0;
    virtual void ShowNote(const QString& text) = 0;
    // Yes, No or Cancel.
    virtual Answer Ask(const QString& text) = 0;
    // Ok or Cancel.
    virtual Answer AskWait(const QString& text) = 0;
    virtual OnceAnswer ShowOnce(const OnceQuestion& question) = 0;
    // True for OK or Yes.
    virtual bool ShowMessageWithLink(const QString& text, const QString& title, const QString& address) = 0;
    virtual std::unique_ptr<WaitProgress> StartWait(const QString& status) = 0;
    // Asks the application to end (after the user refused to insert the data disc).
    virtual void RequestQuit() = 0;
};

}
