/*
 * Builds a one-volume library in a temporary settings folder and opens that volume's window. It
 * also gives helpers that find a word on the shown page and drag the mouse across it with a pen.
 * MarksWindow::build writes Source to a file, builds the volume into the library folder, points
 * the globals at that folder and creates Baende and the LibForm, whose volume-window factory
 * reaches the core and prompts through the fixture. openFromCover needs a successful build,
 * because it clicks the first cover button. wordPoint and drag need a page whose layout exists.
 * Each Strokes entry pairs a pen action with the first and last word of a drag and the colour the
 * page should then show.
 */
#pragma once
// The small volume and the pen strokes that the marking tests of the volume
// window share: a page of "Faust" and four strokes, one per coloured pen.

#include "annotations/Marker.h"
#include "app/AppCore.h"
#include "app/Globals.h"
#include "authoring/VolumeBuilder.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"
#include "volume/Baende.h"
#include "display/PageLayout.h"
#include "volume/PageTokens.h"
#include "windows/BandButton.h"
#include "windows/BandForm.h"
#include "windows/LibForm.h"
#include "windows/PageCache.h"
#include "windows/SeiteWidget.h"
#include "windows/VolumeWindows.h"

#include <QApplication>
#include <QFile>
#include <QTest>

namespace folianto::testing {

// The header lines before the "---" line describe the volume; the text after it is the page whose
// words the strokes and searches use.
inline const char* const Source = "volume: 5\ntitle: Probeband\n---\n= Goethe\n\n== Faust\n"
                           "Habe nun, ach! Philosophie, Juristerei und Medizin, und leider auch Theologie durchaus "
                           "studiert, mit heißem Bemühn. Da steh ich nun, ich armer Tor, und bin so klug als wie "
                           "zuvor.\n";

// The centre of the word atom with this text on the page, in page coordinates.
inline QPoint wordPoint(SeiteWidget& page, const QByteArray& word, int* atom = nullptr)
{
    const PageLayout* layout = page.Layout();
    const PageModel& model = page.Page()->model;
    // Atoms are numbered from 1 to atomCount inclusive. A missing layout skips the loop, so the
    // result is a default point at the origin and the atom index is left untouched.
    for (int n = 1; layout && n <= layout->atomCount(); ++n) {
        // The first matching word wins, and the text must match exactly, punctuation included, so
        // "ach!" matches but "ach" does not.
        if (model.atom(n).code == Token::Word && model.atomText(n) == word) {
            const AtomLayout& a = layout->atom(n);
            if (atom)
                *atom = n;
            // Uses integer midpoints: an atom with screen left 100 and right 141 gives x = 120.
            return QPoint((a.screenLeft() + a.screenRight()) / 2, (a.top + a.bottom) / 2);
        }
    }
    return {};
}

inline void drag(SeiteWidget& page, QPoint from, QPoint to)
{
    QTest::mousePress(&page, Qt::LeftButton, Qt::NoModifier, from);
    // The move through the midpoint means the widget sees motion between press and release, as a
    // real drag would produce.
    QTest::mouseMove(&page, (from + to) / 2);
    QTest::mouseMove(&page, to);
    QTest::mouseRelease(&page, Qt::LeftButton, Qt::NoModifier, to);
}

struct Stroke
{
    const char* action;
    QByteArray first;
    QByteArray last;
    std::uint8_t colour;
};

// Each stroke's words come from Source's text with their punctuation, so wordPoint finds them as
// written.
inline const Stroke Strokes[] = {
    { "RotStiftAction", "Habe", "ach!", MarkColour::Red },
    { "BlauStiftAction", "Philosophie,", "Juristerei", MarkColour::Blue },
    { "GruenStiftAction", "Theologie", "studiert,", MarkColour::Green },
    { "GelbStiftAction", "armer", "Tor,", MarkColour::Yellow },
};

inline BandForm* openFromCover(LibForm& library)
{
    // build only succeeds with exactly one cover button, so front() is the volume from Source.
    QTest::mouseClick(library.buttons().front(), Qt::LeftButton);
    // After the click, the cover button's top-level window is expected to be the volume window;
    // any other window type yields null.
    auto* form = qobject_cast<BandForm*>(library.buttons().front()->window());
    if (!form)
        return nullptr;
    form->resize(1280, 900);
    form->activateWindow();
    if (!QTest::qWaitForWindowExposed(form))
        return nullptr;
    form->RequestPage(nullptr, 2, true, 0, 0, 2);
    // Lets the page request be handled before callers look up words on the focused page.
    QApplication::processEvents();
    return form;
}

// The library window over a library of the one volume of Source.
struct MarksWindow
{
    TempSettings temp;
    // temp is declared before core and so is constructed first, which core's initializer needs.
    std::unique_ptr<AppCore> core = temp.core();
    ScriptedPrompts prompts;
    std::unique_ptr<Baende> baende;
    // libForm is declared last and is destroyed first, so it never outlives the baende, prompts
    // and core that it and its factory use.
    std::unique_ptr<LibForm> libForm;

    bool build()
    {
        const QString library = temp.dir.filePath(QStringLiteral("Bibliothek"));
        QFile source(temp.dir.filePath(QStringLiteral("band.fvs")));
        if (!source.open(QIODevice::WriteOnly))
            return false;
        source.write(Source);
        source.close();
        if (!authoring::BuildVolume(source.fileName(), library + QStringLiteral("/Probe")).ok)
            return false;
        core->globals().SetHDPath(library);
        baende = std::make_unique<Baende>(&core->globals());
        libForm = std::make_unique<LibForm>(core->globals(), *baende, prompts);
        libForm->setVolumeWindowFactory(
            [this](Band& band) -> QWidget* { return MakeVolumeWindow(core->globals(), prompts, band); });
        libForm->show();
        // Succeeds only when the library shows exactly one cover, the volume just built.
        return libForm->buttons().size() == 1;
    }
};

}
