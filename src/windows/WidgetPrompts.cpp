#include "windows/WidgetPrompts.h"

#include "app/Shell.h"
#include "windows/MessageForm.h"
#include "windows/MessageXForm.h"
#include "windows/WaitForm.h"
#include "windows/WidgetShell.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace folianto {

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
    return [this, askFirst](const QString& address) {
        // No folder is allowed: a message may point to the web or a mail
        // address, never to a file on this computer.
        OpenWithShell(*this, *m_userData, *m_shell, askFirst, address);
    };
}

QWidget* WidgetPrompts::owner()
{
    return QApplication::activeWindow();
}

void WidgetPrompts::ShowProblem(const QString& text)
{
    QMessageBox::warning(owner(), ProblemTitle, text, QMessageBox::Ok);
}

void WidgetPrompts::ShowNote(const QString& text)
{
    QMessageBox::information(owner(), NoteTitle, text, QMessageBox::Ok);
}

Answer WidgetPrompts::Ask(const QString& text)
{
    switch (QMessageBox::question(owner(), QuestionTitle, text,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

Answer WidgetPrompts::AskWait(const QString& text)
{
    const auto result
        = QMessageBox::information(owner(), WaitTitle, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    return result == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

OnceAnswer WidgetPrompts::ShowOnce(const OnceQuestion& question)
{
    // The address of such a message is opened without a further question.
    MessageXForm form(question, Opener(false), owner());
    const bool first = form.exec() == QDialog::Accepted;
    return { first, form.dontShowAgain() };
}

bool WidgetPrompts::ShowMessageWithLink(const QString& text, const QString& title, const QString& address)
{
    MessageForm form(text, title, address, Opener(true), owner());
    return form.exec() == QDialog::Accepted;
}

std::unique_ptr<WaitProgress> WidgetPrompts::StartWait(const QString& status)
{
    auto form = std::make_unique<WaitForm>(owner());
    form->SetStatus(status);
    form->show();
    return form;
}

void WidgetPrompts::RequestQuit()
{
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

}
