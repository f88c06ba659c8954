/*
 * Checks what assistive technology gets from a page of a built volume, and how the keyboard caret
 * works on it. `AccessiblePage` builds the library, opens the volume from its cover and takes the
 * focused page's accessible text interface. The first test compares that text with the `text`
 * command of folianto-cli, and checks the page's role, name, header label, word bounds and
 * character rectangles. It also checks that a highlighted hit is reported as the selection. The
 * second test moves and extends the caret with keys, copies the keyboard selection and marks it
 * with the red pen, both by the action and by Enter.
 */
#include "annotations/Stellen.h"
#include "support/RunCli.h"
#include "volume/Band.h"
#include "windows/MarkingFixture.h"
#include "windows/SeitenpanelFrame.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <vector>

using namespace folianto;
using namespace folianto::testing;

namespace {

// Returns the text of the one selection the interface reports, and an empty string when there is
// none or more than one, so a comparison with an expected phrase fails in both cases.
QString selectedText(QAccessibleTextInterface& text)
{
    if (text.selectionCount() != 1)
        return {};
    int from = 0, to = 0;
    text.selection(0, &from, &to);
    return text.text(from, to);
}

// Sends `times` separate key clicks with the same modifiers straight to the page widget.
void press(QWidget& page, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1)
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(&page, key, modifiers);
}

// The page of the built volume, opened from its cover, with assistive technology listening.
struct AccessiblePage : MarksWindow
{
    // The pointers stay null until `open` gets that far; the destructor closes `form` only when it
    // was set.
    BandForm* form = nullptr;
    SeiteWidget* page = nullptr;
    QAccessibleInterface* accessible = nullptr;
    QAccessibleTextInterface* text = nullptr;

    // Each step runs only if the one before succeeded: build the library, open the volume from the
    // cover through `libForm`, take the panel's focused page. It returns true only when a text
    // interface exists, so the tests may dereference `text`.
    bool open()
    {
        if (!build() || !(form = openFromCover(*libForm)) || !(page = form->PagePanel()->FocusedPage()))
            return false;
        accessible = QAccessible::queryAccessibleInterface(page);
        text = accessible ? accessible->textInterface() : nullptr;
        return text != nullptr;
    }
    // The volume window goes before its volume does.
    ~AccessiblePage()
    {
        if (form)
            form->close();
        // The derived destructor body runs before the `MarksWindow` base is destroyed, so flushing
        // deferred deletes here frees the closed volume window while the library it came from
        // still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

}

// What a screen reader reads of a page: the text folianto-cli gives for it,
// under the page's name, labelled by its header, with the hit shown as selection.
// (The events that announce changes are read by scripts/walk-accessibility.py.)
TEST(PageAccessibility, TextNameHeaderAndHitAsTheReaderGetsThem)
{
    AccessiblePage window;
    ASSERT_TRUE(window.open());
    SeiteWidget& page = *window.page;
    // Runs the command-line tool on the same built volume and the page's own number, so the widget
    // is checked against an independent source of the page text.
    const CliRun cli = RunCli({ QStringLiteral("text"), window.temp.dir.filePath(QStringLiteral("Bibliothek/Probe")), QString::number(page.PageNumber()) });
    ASSERT_EQ(cli.exitCode, 0) << cli.err.constData();
    QAccessibleTextInterface& text = *window.text;
    EXPECT_EQ(text.text(0, text.characterCount()), QString::fromUtf8(cli.out));
    EXPECT_TRUE(text.text(0, text.characterCount()).contains(QStringLiteral("Philosophie, Juristerei")));
    EXPECT_EQ(window.accessible->role(), QAccessible::Document);
    EXPECT_EQ(window.accessible->text(QAccessible::Name), QStringLiteral("Bildschirmseite 2"));
    EXPECT_TRUE(window.accessible->state().readOnly);
    EXPECT_TRUE(window.accessible->state().focusable);
    const auto labels = window.accessible->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_TRUE(labels.front().first->text(QAccessible::Name).startsWith(QStringLiteral("Bildschirmseite 2")));
    EXPECT_EQ(labels.front().first->role(), QAccessible::StaticText);

    int start = 0, end = 0;
    // An offset two characters into "Juristerei" makes the word-boundary lookup reach both ways to
    // the whole word; `start` and `end` receive its bounds.
    const QString word = text.textAtOffset(text.text(0, -1).indexOf(QStringLiteral("Juristerei")) + 2,
        QAccessible::WordBoundary, &start, &end);
    EXPECT_EQ(word, QStringLiteral("Juristerei"));
    const QRect rect = text.characterRect(start);
    EXPECT_FALSE(rect.isEmpty());
    // Round trip: the centre of the rectangle of the word's first character must map back to that
    // same offset.
    EXPECT_EQ(text.offsetAtPoint(rect.center()), start) << "character rectangles and points agree";

    // A hit shown on the page is the selection the reader hears.
    int first = 0, last = 0;
    // `wordPoint` stores the position of the named word in the page layout, the same kind of index
    // that `Highlight` and `Layout()->atom` take.
    wordPoint(page, "Juristerei", &first);
    wordPoint(page, "Medizin,", &last);
    page.Highlight(first, last);
    // The highlight from "Juristerei" to "Medizin," is reported as one selection that includes the
    // word between, and the caret is placed at its start.
    EXPECT_EQ(selectedText(text), QStringLiteral("Juristerei und Medizin,"));
    EXPECT_EQ(text.cursorPosition(), start);

    window.form->RequestPage(nullptr, 2, true, 0, 0, 1);
    // Lets the page request take effect before the panel's slots are searched.
    QApplication::processEvents();
    SeiteWidget* shown = nullptr;
    // The loop stops at the first empty slot; the last slot showing page 1 is kept.
    for (int slot = 0; SeiteWidget* candidate = window.form->PagePanel()->PageAt(slot); ++slot)
        if (candidate->PageNumber() == 1)
            shown = candidate;
    ASSERT_NE(shown, nullptr);
    QAccessibleInterface* firstPage = QAccessible::queryAccessibleInterface(shown);
    EXPECT_EQ(firstPage->text(QAccessible::Name), QStringLiteral("Bildschirmseite 1"));
    // The highlight was made on page 2, so page 1 reports no selection.
    EXPECT_EQ(firstPage->textInterface()->selectionCount(), 0);
}

// The caret: Ctrl+arrows by word, Shift selects, "Kopieren" copies the
// keyboard selection and a coloured pen marks it as it marks a mouse selection.
TEST(PageAccessibility, KeyboardSelectionIsCopiedAndMarked)
{
    AccessiblePage window;
    ASSERT_TRUE(window.open());
    SeiteWidget& page = *window.page;
    page.setFocus();
    QAccessibleTextInterface& text = *window.text;
    const QString all = text.text(0, -1);
    const int habe = all.indexOf(QStringLiteral("Habe"));
    ASSERT_GE(habe, 0);
    text.setCursorPosition(habe);
    // Two plain right arrows move two characters; Ctrl+Left then returns to the start of the word,
    // not one character back.
    press(page, Qt::Key_Right, Qt::NoModifier, 2);
    EXPECT_EQ(text.cursorPosition(), habe + 2);
    press(page, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(text.cursorPosition(), habe) << "Ctrl+Left goes to the word's start";
    // Shift+Ctrl+Right twice selects two words together with their punctuation. A plain
    // Shift+Right then extends the selection by a whole word, and Shift+Left takes it back.
    press(page, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier, 2);
    EXPECT_EQ(selectedText(text), QStringLiteral("Habe nun,"));
    press(page, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(selectedText(text), QStringLiteral("Habe nun, ach!")) << "the selection takes whole words";
    press(page, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(selectedText(text), QStringLiteral("Habe nun,"));
    EXPECT_TRUE(page.HasKeyboardSelection());

    // Clearing first means the clipboard check cannot pass on text left over from earlier.
    // `UpdateCommands` refreshes whether the actions are enabled, so the copy action sees the
    // keyboard selection.
    QGuiApplication::clipboard()->clear();
    window.form->UpdateCommands();
    ASSERT_TRUE(window.form->action(QStringLiteral("EditCopyAction"))->isEnabled());
    window.form->action(QStringLiteral("EditCopyAction"))->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Habe nun,\r\n")))
        << QGuiApplication::clipboard()->text().toStdString()
        << QGuiApplication::clipboard()->text().toStdString();

    // The red pen turns the keyboard selection into one mark passage: both words get the red
    // colour and no mouse-marked range is left.
    window.form->action(QStringLiteral("RotStiftAction"))->trigger();
    Stellen& marks = *window.form->GetBand()->Passages(Stellen::MarkKind);
    ASSERT_EQ(marks.Count(), 1);
    int first = 0, second = 0;
    wordPoint(page, "Habe", &first);
    wordPoint(page, "nun,", &second);
    EXPECT_EQ(page.Layout()->atom(first).markerColour, MarkColour::Red);
    EXPECT_EQ(page.Layout()->atom(second).markerColour, MarkColour::Red);
    EXPECT_FALSE(page.HasMarkedRange());

    // With a coloured pen chosen, Enter marks the next keyboard selection; plain arrows drop it.
    const int before = text.cursorPosition();
    // Ctrl+Down moves the caret by more than 20 characters, which the test takes as the next line.
    press(page, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_GT(text.cursorPosition(), before + 20) << "a line further down";
    press(page, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier, 2);
    EXPECT_EQ(text.selectionCount(), 1);
    // A plain arrow drops the selection; after a new one-word selection, Enter adds the second
    // mark because the red pen is still chosen.
    press(page, Qt::Key_Right);
    EXPECT_EQ(text.selectionCount(), 0);
    press(page, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    press(page, Qt::Key_Return);
    EXPECT_EQ(marks.Count(), 2);
    EXPECT_EQ(page.PageNumber(), 2) << "caret keys turn no page";
}
