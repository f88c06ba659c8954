/*
 * Reads a dictionary page of the sample library with real key presses sent through xdotool, then
 * switches to high-contrast colours. The caret and selection are checked through SeiteWidget, Qt
 * accessibility and the page number, and screenshots are saved along the way.
 */
#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "app/PageScheme.h"
#include "support/SampleLibraryWalk.h"
#include "windows/SeiteWidget.h"
#include "windows/SeitenpanelFrame.h"

#include <QAccessible>
#include <QProcess>
#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

// Sends keys through xdotool, 40 ms apart, so they reach the page from the X server like typed
// keys; needs xdotool and an X display.
void realKeys(const QStringList& keys)
{
    QProcess::execute(QStringLiteral("xdotool"), QStringList { QStringLiteral("key"), QStringLiteral("--delay"),
                                                     QStringLiteral("40") } + keys);
}

QString selectedText(SeiteWidget& page)
{
    // Offsets are a start and an end, so the length is to minus from.
    const auto [from, to] = page.SelectedOffsets();
    return page.Text().Text().mid(from, to - from);
}

}

// A page of the dictionary read from the keyboard, with keys from the X
// server: the caret moves by words without turning the page, Shift selects,
// a plain arrow lets go of the selection; then the high-contrast colours.
// With FOLIANTO_SCREENSHOTS set, the caret, the selection and the colours
// are saved for the manual.
TEST(KeyboardReadingWalk, CaretSelectionAndHighContrast)
{
    SampleLibrary samples;
    if (!samples.open())
        GTEST_SKIP() << "FOLIANTO_SAMPLE_LIBRARY does not name the sample library";
    samples.library->show();
    BandForm* window = samples.openVolume(QStringLiteral("DeutschEnglisch"), QSize(1000, 700));
    ASSERT_NE(window, nullptr);
    // Asks for page 40, then waits until the focused page really shows it.
    window->RequestPage(nullptr, 2, true, 0, 0, 40);
    SeiteWidget* page = window->PagePanel()->FocusedPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(WaitUntil([page] { return page->PageNumber() == 40; }));
    page->activateWindow();
    page->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WaitUntil([page] { return page->hasFocus(); }));

    realKeys({ QStringLiteral("ctrl+Right"), QStringLiteral("ctrl+Right"), QStringLiteral("ctrl+Down") });
    // Two word steps and a Ctrl+Down must move the caret past the page's start without turning the
    // page.
    ASSERT_TRUE(WaitUntil([page] { return page->Caret() > 0; }));
    Settle();
    EXPECT_EQ(page->PageNumber(), 40) << "caret keys turn no page";
    EXPECT_TRUE(SaveScreenshot(*window, "textcursor"));

    const int caret = page->Caret();
    realKeys({ QStringLiteral("shift+ctrl+Right"), QStringLiteral("shift+ctrl+Right"), QStringLiteral("shift+ctrl+Right"),
        QStringLiteral("shift+ctrl+Down") });
    // Waits until a keyboard selection exists and the caret has moved more than ten characters.
    ASSERT_TRUE(WaitUntil([page, caret] { return page->HasKeyboardSelection() && page->Caret() > caret + 10; }));
    Settle();
    const QString selected = selectedText(*page);
    EXPECT_GE(selected.split(QLatin1Char(' '), Qt::SkipEmptyParts).size(), 3) << selected.toStdString();
    // Accessibility reports the same selection as one range.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(page)->textInterface()->selectionCount(), 1);
    EXPECT_TRUE(SaveScreenshot(*window, "tastaturauswahl"));
    realKeys({ QStringLiteral("Right") });
    // A plain Right arrow clears the marked range.
    ASSERT_TRUE(WaitUntil([page] { return !page->HasMarkedRange(); })) << "a plain arrow lets go";

    GlobalUserData& user = samples.core->globals().UserData();
    const PageScheme high = HighContrastPageScheme();
    // The scheme is written into the user's settings first; ApplyOptions then passes it to the
    // page panel.
    user.SetPageBackColor(high.background);
    for (int i = 0; i < static_cast<int>(high.text.size()); ++i)
        user.SetPageForeColor(i, high.text[static_cast<std::size_t>(i)]);
    window->ApplyOptions();
    EXPECT_EQ(window->PagePanel()->Colours().background, high.background);
    realKeys({ QStringLiteral("shift+ctrl+Right"), QStringLiteral("shift+ctrl+Right") });
    ASSERT_TRUE(WaitUntil([page] { return page->HasKeyboardSelection(); }));
    EXPECT_TRUE(SaveScreenshot(*window, "hoher-kontrast"));
}
