#include "windows/WidgetPrompts.h"

#include "windows/MessageXForm.h"
#include "windows/WaitForm.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace folianto {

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
    MessageXForm form(question, owner());
    const bool first = form.exec() == QDialog::Accepted;
    return { first, form.dontShowAgain() };
}

bool WidgetPrompts::ShowMessageWithLink(const QString& text, const QString& title, const QString& address)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, owner());
    if (!address.isEmpty()) {
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(QStringLiteral("Info: ") + address);
    }
    return box.exec() == QMessageBox::Ok;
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
