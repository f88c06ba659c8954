/*
 * Tests the file dialog helpers, hover reset, the message forms' address links and the width of
 * message boxes. Modal dialogs block the calling test, so answerNextDialog or a polling timer is
 * set up before each blocking call and answers the dialog from inside its own event loop.
 * RecordingShell stands in for the shell and only collects the URLs it is asked to open. The link
 * tests count these URLs to see which addresses the prompts' opener let through.
 */
#include "app/GlobalUserData.h"
#include "app/Shell.h"
#include "support/TempSettings.h"
#include "windows/FileDialogs.h"
#include "windows/MessageForm.h"
#include "windows/MessageXForm.h"
#include "windows/WidgetPrompts.h"
#include "windows/WidgetUtil.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <functional>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace folianto;
using folianto::testing::TempSettings;

namespace {

// Records every URL and reports success, so a test can count how many addresses the opener passed
// on, and which ones.
struct RecordingShell : Shell
{
    QList<QUrl> opened;
    bool Open(const QUrl& url) override
    {
        opened << url;
        return true;
    }
};

// Answers the next modal dialog the moment it shows.
template<typename Dialog, typename Answer>
void answerNextDialog(Answer answer)
{
    // A zero-delay timer fires only once an event loop runs, which is the modal loop of the dialog
    // opened by the next call. So this must be scheduled before that call, or the test would block
    // forever. The ASSERT only leaves the lambda, and the dialog is then left unanswered.
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

}

TEST(FileDialogs, FiltersBecomeNameFilters)
{
    struct Case
    {
        QString filter;
        QStringList expected;
    };
    // Labels and patterns alternate around '|', and ';' between patterns becomes a space. A label
    // without a pattern gets "(*)", an empty filter gives no filters, and in the last case the
    // trailing "Rest" has no pattern and is dropped.
    const std::vector<Case> cases = {
        { "Textdateien|*.txt|Alle Dateien|*.*", { "Textdateien (*.txt)", "Alle Dateien (*.*)" } },
        { "Stellen|*.stl;*.mrk", { "Stellen (*.stl *.mrk)" } },
        { "Nur Text", { "Nur Text (*)" } },
        { "", {} },
        { "Ungerade|*.a|Rest", { "Ungerade (*.a)" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameFiltersFrom(c.filter), c.expected) << c.filter.toStdString();
}

TEST(FileDialogs, SavingCreatesTheFolderAndAppendsTheExtension)
{
    QTemporaryDir temp;
    // Two folder levels that do not exist yet, so the save has to create both.
    const QString folder = temp.filePath("Notizen/2024");
    QString fileName = folder + "/neu";
    answerNextDialog<QFileDialog>([](QFileDialog& dialog) { static_cast<QDialog&>(dialog).accept(); });
    // The name "neu" has no extension, so "txt" is expected to be appended, giving ".../neu.txt".
    ASSERT_TRUE(PickFileToSave("Notizen speichern", "Textdateien|*.txt", "txt", fileName, QString()));
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(fileName, folder + "/neu.txt");

    // Cancelled: false, the name unchanged; a relative name creates nothing.
    QString relative = "irgendwo/datei.txt";
    answerNextDialog<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    // A relative name with an initial folder, then cancelled: the helper must neither rewrite the
    // name nor create "irgendwo".
    EXPECT_FALSE(PickFileToOpen("Laden", "Alle Dateien|*.*", "", relative, temp.path()));
    EXPECT_EQ(relative, "irgendwo/datei.txt");
    // QDir("irgendwo") resolves against the current working directory, where a wrongly created
    // folder would end up.
    EXPECT_FALSE(QDir("irgendwo").exists());
}

TEST(WidgetUtil, ResetHoverLeavesOnlyTheButtonUnderThePointer)
{
    QWidget bar;
    bar.setGeometry(100, 100, 200, 40);
    auto* under = new QToolButton(&bar);
    under->setGeometry(0, 0, 90, 40);
    auto* other = new QToolButton(&bar);
    other->setGeometry(100, 0, 90, 40);
    bar.show();
    // Both buttons are marked as hovered, so only ResetHover can tell the stale flag on "other"
    // from the real one.
    for (QToolButton* button : { under, other })
        button->setAttribute(Qt::WA_UnderMouse, true);
    // The point (45, 20) is the centre of the 90 by 40 button "under".
    QCursor::setPos(under->mapToGlobal(QPoint(45, 20)));
    // If the pointer cannot be moved, the hover check would mean nothing, so the test is skipped.
    if (!under->rect().contains(under->mapFromGlobal(QCursor::pos())))
        GTEST_SKIP() << "the platform does not move the pointer";
    ResetHover(&bar);
    EXPECT_TRUE(under->testAttribute(Qt::WA_UnderMouse));
    EXPECT_FALSE(other->testAttribute(Qt::WA_UnderMouse));
    ResetHover(nullptr); // nothing to do
    EXPECT_TRUE(ThemesActive()); // the tests run in a themed style
}

TEST(MessageForms, AddressesOpenThroughTheShellGuard)
{
    TempSettings temp;
    auto core = temp.core();
    GlobalUserData& user = core->globals().UserData();
    RecordingShell shell;
    WidgetPrompts prompts(&user, &shell);

    // The message with a link asks first ("Webbrowser"), then opens.
    const QString address = "https://example.org/a?b&c=<d>";
    MessageForm form("Neue Version", "Hinweis", address, prompts.Opener(true));
    ASSERT_NE(form.AddressLabel(), nullptr);
    EXPECT_TRUE(form.AddressLabel()->text().contains("&amp;c=&lt;d&gt;"));
    answerNextDialog<MessageXForm>([](MessageXForm& question) { question.accept(); });
    // Emitting linkActivated with "#0" acts like a click on the label's link. Opener(true) shows
    // the question answered by the scheduled accept.
    emit form.AddressLabel()->linkActivated(QStringLiteral("#0"));
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened[0], QUrl(address));

    // "Nein" to the question: nothing opens.
    answerNextDialog<MessageXForm>([](MessageXForm& question) { question.reject(); });
    emit form.AddressLabel()->linkActivated(QStringLiteral("#0"));
    EXPECT_EQ(shell.opened.size(), 1);

    // The address of a "don't show again" message opens without a question,
    // but still only through the guard: no file of this computer.
    OnceQuestion question;
    question.title = "Hinweis";
    question.text = "Text";
    question.address = "/etc/passwd";
    // Opener(false) asks no question. A local file path is still refused, so the count stays at
    // one.
    MessageXForm once(question, prompts.Opener(false));
    auto* label = once.findChild<QLabel*>("AddressLabel");
    ASSERT_NE(label, nullptr);
    emit label->linkActivated(QStringLiteral("#0"));
    EXPECT_EQ(shell.opened.size(), 1);
    question.address = "https://www.folianto.de/Tessaro4/Indizes.htm";
    MessageXForm web(question, prompts.Opener(false));
    // A web address passes the same opener, raising the count to two.
    emit web.findChild<QLabel*>("AddressLabel")->linkActivated(QStringLiteral("#0"));
    EXPECT_EQ(shell.opened.size(), 2);

    // Without preferences the address is plain text.
    WidgetPrompts bare;
    MessageForm plain("Text", "Hinweis", address, bare.Opener(true));
    EXPECT_EQ(plain.AddressLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(plain.AddressLabel()->text(), address);
}

// A short message still gets a box as wide as its title with the program's
// name, which the window manager would cut otherwise.
TEST(WidgetPrompts, MessageBoxesAreWideEnoughForTheirTitles)
{
    // The display name is saved here and restored at the end, so later tests see the original.
    const QString program = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Folianto"));
    WidgetPrompts prompts;
    const std::pair<QString, std::function<void()>> boxes[] = {
        { QStringLiteral("Problem"), [&prompts] { prompts.ShowProblem(QStringLiteral("Baum korrupt")); } },
        { QStringLiteral("Hinweis"), [&prompts] { prompts.ShowNote(QStringLiteral("Fertig.")); } },
    };
    for (const auto& [title, show] : boxes) {
        int width = 0;
        QFont font;
        // show() blocks in the box's modal loop, so the box is measured and accepted by this
        // repeating timer. It stops at the first tick that finds the box.
        QTimer probe;
        probe.setInterval(20);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            probe.stop();
            width = box->width();
            font = box->font();
            box->accept();
        });
        probe.start();
        show();
        // The expected width is the bold advance of "title — Folianto" plus four line heights of
        // the box's font.
        font.setBold(true);
        const QString shown = title + QStringLiteral(" \u2014 Folianto");
        EXPECT_GE(width, QFontMetrics(font).horizontalAdvance(shown) + 4 * QFontMetrics(font).height())
            << title.toStdString();
    }
    // Restores the display name saved at the start.
    QGuiApplication::setApplicationDisplayName(program);
}
