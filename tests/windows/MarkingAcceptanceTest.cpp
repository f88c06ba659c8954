/*
 * Acceptance test for marking on a volume built from source text and opened from its cover in
 * LibForm, with real volume windows from MakeVolumeWindow. It selects each pen action in turn and
 * drags over words, then checks each stroke's colour on the page layout's atoms. It deletes one
 * mark through the page's context menu, then closes and reopens the window to check that the
 * remaining marks come back. Source, Strokes, wordPoint, drag and openFromCover come from the
 * marking fixture.
 */
#include "annotations/Marker.h"
#include "annotations/Stellen.h"
#include "app/BandUserData.h"
#include "app/Globals.h"
#include "authoring/VolumeBuilder.h"
#include "display/PageLayout.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "volume/PageTokens.h"
#include "windows/BandButton.h"
#include "windows/BandForm.h"
#include "windows/LibForm.h"
#include "windows/MarkingFixture.h"
#include "windows/SeiteWidget.h"
#include "windows/SeitenpanelFrame.h"
#include "windows/VolumeWindows.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace folianto;
using folianto::testing::TempSettings;
using namespace folianto::testing;

// Marking with the four pens on a page of a volume opened from the library:
// each stroke shows in its pen's colour, the page menu deletes a mark, and
// the marks are there again after the window was closed and opened again.
// With FOLIANTO_SCREENSHOT set, the reopened window is saved there.
TEST(Marking, PensMarksAndTheirReturn)
{
    TempSettings temp;
    const std::unique_ptr<AppCore> core = temp.core();
    const QString library = temp.dir.filePath(QStringLiteral("Bibliothek"));
    {
        // The inner scope closes the source file before BuildVolume reads it.
        QFile source(temp.dir.filePath(QStringLiteral("band.fvs")));
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
        source.write(Source);
    }
    ASSERT_TRUE(authoring::BuildVolume(temp.dir.filePath(QStringLiteral("band.fvs")), library + QStringLiteral("/Probe")).ok);
    core->globals().SetHDPath(library);
    Baende baende(&core->globals());
    folianto::testing::ScriptedPrompts prompts;
    LibForm libForm(core->globals(), baende, prompts);
    libForm.setVolumeWindowFactory(
        [&core, &prompts](Band& band) -> QWidget* { return MakeVolumeWindow(core->globals(), prompts, band); });
    libForm.show();
    ASSERT_EQ(libForm.buttons().size(), 1u);

    BandForm* form = openFromCover(libForm);
    ASSERT_NE(form, nullptr);
    Band& band = *form->GetBand();
    // The marker file name is taken before any marking, so its existence can be checked once the
    // window has closed.
    const QString markerFile = band.UserState()->LastMarkerFilename();
    SeiteWidget* page = form->PagePanel()->FocusedPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->PageNumber(), 2);
    // The temporary pen is checked when a window opens; each stroke below picks its own pen first.
    EXPECT_TRUE(form->action(QStringLiteral("TempStiftAction"))->isChecked());

    // Each stroke triggers its pen's action, then drags from its first word to its last.
    for (const Stroke& stroke : Strokes) {
        form->action(QString::fromLatin1(stroke.action))->trigger();
        const QPoint from = wordPoint(*page, stroke.first);
        const QPoint to = wordPoint(*page, stroke.last);
        ASSERT_FALSE(from.isNull() || to.isNull()) << stroke.action;
        drag(*page, from, to);
    }
    Stellen& marks = *band.Passages(Stellen::MarkKind);
    ASSERT_EQ(marks.Count(), 4);
    for (const Stroke& stroke : Strokes) {
        int first = 0, last = 0;
        // The third argument receives the word's atom index, which is used to read its marker
        // colour.
        wordPoint(*page, stroke.first, &first);
        wordPoint(*page, stroke.last, &last);
        EXPECT_EQ(page->Layout()->atom(first).markerColour, stroke.colour) << stroke.action;
        EXPECT_EQ(page->Layout()->atom(last).markerColour, stroke.colour) << stroke.action;
    }

    // "Markierung löschen" on the green mark, through the page menu.
    const QPoint green = wordPoint(*page, "Theologie");
    // The zero-delay timer runs on the event loop's next turn, while the context menu is shown. It
    // finds the active popup, triggers the enabled delete entry and closes the menu, so the test
    // needs no user input.
    QTimer::singleShot(0, [] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* entry : menu->actions())
                if (entry->text() == QStringLiteral("Markierung &löschen") && entry->isEnabled())
                    entry->trigger();
            menu->close();
        }
    });
    // The menu event is aimed at the green stroke's word, with its global position taken from the
    // page.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, green, page->mapToGlobal(green));
    QApplication::sendEvent(page, &menuEvent);
    QApplication::processEvents();
    EXPECT_EQ(marks.Count(), 3);
    int theologie = 0;
    wordPoint(*page, "Theologie", &theologie);
    ASSERT_GT(theologie, 0);
    // Deleting the mark clears the colour of its atoms.
    EXPECT_EQ(page->Layout()->atom(theologie).markerColour, MarkColour::None);

    // Closing saves the marks; opening shows them again.
    form->close();
    QApplication::processEvents();
    ASSERT_TRUE(QFile::exists(markerFile));
    form = openFromCover(libForm);
    ASSERT_NE(form, nullptr);
    page = form->PagePanel()->FocusedPage();
    ASSERT_EQ(page->PageNumber(), 2);
    for (const Stroke& stroke : Strokes) {
        int first = 0;
        wordPoint(*page, stroke.first, &first);
        // After reopening, only the green stroke's word stays unmarked; the other three keep their
        // pen colours.
        const std::uint8_t expected = stroke.colour == MarkColour::Green ? MarkColour::None : stroke.colour;
        EXPECT_EQ(page->Layout()->atom(first).markerColour, expected) << stroke.action;
    }
    EXPECT_EQ(form->GetBand()->Passages(Stellen::MarkKind)->Count(), 3);
    // Any prompt shown is joined into the failure message.
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.shown.join(QLatin1Char('\n')).toStdString();
    // A screenshot is saved only when FOLIANTO_SCREENSHOT names a file.
    if (const QByteArray path = qgetenv("FOLIANTO_SCREENSHOT"); !path.isEmpty()) {
        EXPECT_TRUE(form->grab().save(QString::fromLocal8Bit(path), "PNG"));
    }
    form->close();
    // The window deletes itself later; it must be gone before the volumes are.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
