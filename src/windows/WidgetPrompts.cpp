/*
 * Shows the engine's prompts as Qt message boxes and forms, parented to whatever window is active,
 * and turns the button the user chose into the engine's Answer values. Each modal dialog sits
 * inside a FocusReturnOnExit guard on that window, and every message box is widened so its title
 * is not cut. Addresses in messages go through Opener, which binds this object, the user data and
 * the shell into one callable. A shell passed to the constructor is used as it is; without one,
 * the object creates and owns a WidgetShell.
 */
#include "windows/WidgetPrompts.h"

#include "app/Shell.h"
#include "windows/FocusReturn.h"
#include "windows/MessageForm.h"
#include "windows/MessageXForm.h"
#include "windows/WaitForm.h"
#include "windows/WidgetShell.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTimer>

namespace folianto {

namespace {

// A short message makes a narrow box, and the window manager cuts its title
// (which it shows with the program's name) to the box's width: the box is
// made wide enough for the whole title and the title bar's buttons.
void WidenForTitle(QMessageBox& box)
{
    QString shown = box.windowTitle();
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && !shown.contains(program))
        shown += QStringLiteral(" \u2014 ") + program;
    QFont font = box.font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The title's width plus eight line heights leaves room for the title bar's buttons. Example:
    // a 300-pixel title at a 16-pixel line height asks for 428 pixels.
    const int width = metrics.horizontalAdvance(shown) + 8 * metrics.height();
    // The spacer goes into a new bottom row spanning every column, and its fixed horizontal policy
    // forces the box to at least that width. If the layout is not a grid, the box keeps its own
    // size.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
            grid->columnCount());
}

QMessageBox::StandardButton ShowBox(QWidget* owner, QMessageBox::Icon icon, const QString& title,
    const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    // The guard is declared before the box, so it is destroyed after the box has closed.
    const FocusReturnOnExit focusBack(owner);
    QMessageBox box(icon, title, text, buttons, owner);
    box.setDefaultButton(defaultButton);
    WidenForTitle(box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}

WidgetPrompts::WidgetPrompts(GlobalUserData* userData, Shell* shell)
    : m_userData(userData)
    , m_ownShell(shell ? nullptr : std::make_unique<WidgetShell>())
    , m_shell(shell ? shell : m_ownShell.get())
{
}

WidgetPrompts::~WidgetPrompts() = default;

LinkOpener WidgetPrompts::Opener(bool askFirst)
{
    if (!m_userData)
        return {};
    // The lambda keeps `this`, so the opener must not be called after this object is gone.
    return [this, askFirst](const QString& address) {
        // No folder is allowed: a message may point to the web or a mail
        // address, never to a file on this computer.
        OpenWithShell(*this, *m_userData, *m_shell, askFirst, address);
    };
}

// This may be null when no window of the program is active; the dialogs then open without a
// parent.
QWidget* WidgetPrompts::owner()
{
    return QApplication::activeWindow();
}

void WidgetPrompts::ShowProblem(const QString& text)
{
    ShowBox(owner(), QMessageBox::Warning, ProblemTitle, text, QMessageBox::Ok, QMessageBox::Ok);
}

void WidgetPrompts::ShowNote(const QString& text)
{
    ShowBox(owner(), QMessageBox::Information, NoteTitle, text, QMessageBox::Ok, QMessageBox::Ok);
}

Answer WidgetPrompts::Ask(const QString& text)
{
    switch (ShowBox(owner(), QMessageBox::Question, QuestionTitle, text,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Cancel, and any other result of the box, count as Cancel.
    default: return Answer::Cancel;
    }
}

Answer WidgetPrompts::AskWait(const QString& text)
{
    const auto result = ShowBox(
        owner(), QMessageBox::Information, WaitTitle, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    return result == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

OnceAnswer WidgetPrompts::ShowOnce(const OnceQuestion& question)
{
    const FocusReturnOnExit focusBack(owner());
    // The address of such a message is opened without a further question.
    MessageXForm form(question, Opener(false), owner());
    const bool first = form.exec() == QDialog::Accepted;
    // dontShowAgain is read after exec, while the form still exists.
    return { first, form.dontShowAgain() };
}

bool WidgetPrompts::ShowMessageWithLink(const QString& text, const QString& title, const QString& address)
{
    const FocusReturnOnExit focusBack(owner());
    MessageForm form(text, title, address, Opener(true), owner());
    return form.exec() == QDialog::Accepted;
}

std::unique_ptr<WaitProgress> WidgetPrompts::StartWait(const QString& status)
{
    // The form is shown without exec, so this call returns at once. The caller owns the form and
    // drives it through SetStatus and SetProgress.
    auto form = std::make_unique<WaitForm>(owner());
    form->SetStatus(status);
    form->show();
    return form;
}

void WidgetPrompts::RequestQuit()
{
    // A zero-delay timer puts the quit on the event loop, so the handler that asked for it
    // finishes first.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

}
