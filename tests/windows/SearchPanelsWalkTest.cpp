// A walk through the search panels on the sample library, with keys and
// clicks from the X server (xdotool) on the real windows: typing into the
// quotations' search field keeps exactly what was typed although recent
// entries begin the same way, Enter searches it, the hit list's text column
// shows each hit's word while hits are chosen with the arrow keys, every pen
// marks a word that reads in the light and the dark page colours, and a long
// library search stops on "&Abbrechen" with its hits so far.
//
// Runs only when FOLIANTO_SAMPLE_LIBRARY names the sample library and xdotool
// is installed; meant for Xvfb with a window manager and QT_QPA_PLATFORM=xcb.
// With FOLIANTO_SCREENSHOTS naming a folder, the windows are saved there.
#include "annotations/Marker.h"
#include "annotations/Stellen.h"
#include "app/Cp1252.h"
#include "app/GlobalUserData.h"
#include "app/MRUList.h"
#include "app/OptionenModel.h"
#include "app/PageScheme.h"
#include "database/Record.h"
#include "display/PageLayout.h"
#include "volume/PageTokens.h"
#include "support/SampleLibraryWalk.h"
#include "windows/EditMRU.h"
#include "windows/LibSucheFrame.h"
#include "windows/SearchFrame.h"
#include "windows/SeiteWidget.h"
#include "windows/SeitenpanelFrame.h"
#include "windows/StellenFrame.h"
#include "windows/StellenGrid.h"
#include "windows/SuchbereichFrame.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTreeWidget>

#include <functional>

#include <gtest/gtest.h>

using namespace folianto;
using namespace folianto::testing;

namespace {

bool haveXdotool()
{
    return qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb")
        && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

void xdotool(const QStringList& arguments)
{
    QProcess::execute(QStringLiteral("xdotool"), arguments);
}

// A click of the X server on the middle of the widget.
void click(QWidget& widget)
{
    const QPoint at = widget.mapToGlobal(widget.rect().center());
    xdotool({ QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
        QStringLiteral("1") });
}

void type(const QString& text)
{
    xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text });
}

void key(const char* name)
{
    xdotool({ QStringLiteral("key"), QString::fromLatin1(name) });
}

// Lets events in until `done` holds, for at most `ms` milliseconds.
bool waitUntil(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QTest::qWait(10);
    return done();
}

}

TEST(SearchPanelsWalk, TypeSearchChooseHitsAndCancelALibrarySearch)
{
    SampleLibrary sample;
    if (!sample.open())
        GTEST_SKIP() << "FOLIANTO_SAMPLE_LIBRARY does not name the sample library";
    if (!haveXdotool())
        GTEST_SKIP() << "needs xdotool and the X platform";
    LibForm& library = *sample.library;
    MRUList& recent = sample.core->globals().UserData().MRU();
    recent.clear();
    for (const char* entry : { "Liebe & Tod", "Lieder", "Haus" })
        recent.append(QString::fromLatin1(entry));
    library.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&library));
    BandForm* window = sample.openVolume(QStringLiteral("Zitatensammlung"), QSize(1500, 950));
    ASSERT_NE(window, nullptr);
    window->action(QStringLiteral("VolltextsucheAction"))->trigger();
    auto* search = qobject_cast<SearchFrame*>(window->LeftPanelWidget(BandForm::SuchePanel));
    ASSERT_NE(search, nullptr);
    Settle();

    // Typing "Lie": the field shows "Lie", although two recent entries begin so.
    QLineEdit* field = search->ExpressionEdit()->lineEdit();
    click(*field);
    ASSERT_TRUE(waitUntil([field] { return field->hasFocus(); }));
    type(QStringLiteral("Lie"));
    ASSERT_TRUE(waitUntil([field] { return field->text().size() >= 3; }));
    Settle();
    EXPECT_EQ(field->text().toStdString(), "Lie");
    EXPECT_FALSE(field->hasSelectedText());
    SaveScreenshot(*window, "search-field-typing");
    QByteArray searched;
    QObject::connect(search, &SearchFrame::searchStarted,
        [&searched](const QByteArray& expression, bool, bool) { searched = expression; });
    type(QStringLiteral("be"));
    ASSERT_TRUE(waitUntil([field] { return field->text().size() >= 5; }));
    key("Return");
    ASSERT_TRUE(waitUntil([&searched] { return !searched.isEmpty(); }));
    ASSERT_TRUE(waitUntil([search] { return !search->Busy(); }, 60000));
    EXPECT_EQ(searched, QByteArray("Liebe"));
    EXPECT_EQ(field->text().toStdString(), "Liebe");

    // Every row's text is the hit's word; the arrow keys choose hits and the page follows.
    StellenGrid* hits = search->Hits()->Grid();
    ASSERT_GT(hits->Model().RecordCount(), 100);
    for (int row = 1; row <= hits->Model().RecordCount(); ++row) {
        const QString text = FromCp1252(hits->RecordAt(row)->GetField(Stellen::FText));
        // The word with what sticks to it ("„Liebe", "Menschen-Liebe,").
        EXPECT_TRUE(text.contains(QStringLiteral("Liebe"), Qt::CaseInsensitive) && !text.contains(QLatin1Char(' ')))
            << "row " << row << ": " << text.toStdString();
    }
    ASSERT_TRUE(waitUntil([hits] { return hits->hasFocus(); }));
    // The first hit's row is the chosen one, as its page is the one shown.
    EXPECT_EQ(hits->CurrentRow(), 1);
    for (int step = 0; step < 4; ++step)
        key("Down");
    EXPECT_TRUE(waitUntil([hits] { return hits->CurrentRow() == 5; })) << "row " << hits->CurrentRow();
    Settle();
    EXPECT_EQ(window->CurrentPage(), hits->RecordAt(5)->GetInt(Stellen::FSeite));
    SaveScreenshot(*window, "search-hit-list-text");

    // Every pen marks a word of the page (the hit keeps its highlight); the
    // marked words read in the light and in the dark page colours.
    SeiteWidget* page = window->PagePanel()->FocusedPage();
    ASSERT_NE(page, nullptr);
    std::vector<int> words;
    const PageModel& model = page->Page()->model;
    for (int n = 1; n <= model.AtomCount(); ++n)
        if (model.atom(n).code == Token::Word && model.atomText(n).size() > 4 && page->Layout()->atom(n).top > 0)
            words.push_back(n);
    ASSERT_GE(words.size(), 12u);
    const auto centre = [page](int atom) {
        const AtomLayout& a = page->Layout()->atom(atom);
        return page->mapToGlobal(QPoint((a.screenLeft() + a.screenRight()) / 2, (a.top + a.bottom) / 2));
    };
    const char* pens[] = { "RotStiftAction", "BlauStiftAction", "GruenStiftAction", "GelbStiftAction" };
    for (int pen = 0; pen < 4; ++pen) {
        window->action(QString::fromLatin1(pens[pen]))->trigger();
        const QPoint from = centre(words[static_cast<std::size_t>(3 * pen)]);
        const QPoint to = centre(words[static_cast<std::size_t>(3 * pen + 1)]);
        xdotool({ QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
            QStringLiteral("mousedown"), QStringLiteral("1") });
        xdotool({ QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y()) });
        xdotool({ QStringLiteral("mouseup"), QStringLiteral("1") });
        const std::uint8_t colour = static_cast<std::uint8_t>(MarkColour::Red + pen);
        EXPECT_TRUE(waitUntil([page, &words, pen, colour] {
            return page->Layout() && page->Layout()->atom(words[static_cast<std::size_t>(3 * pen)]).markerColour == colour;
        })) << pens[pen];
    }
    Settle();
    SaveScreenshot(*window, "pens-light");
    GlobalUserData& user = sample.core->globals().UserData();
    OptionenValues options = ReadOptionen(user);
    options.page = DarkPageScheme();
    WriteOptionen(options, user);
    window->ApplyOptions();
    Settle();
    SaveScreenshot(*window, "pens-dark");
    window->close();
    Settle();

    // A long search over the library stops on "&Abbrechen" and keeps what it found.
    library.activateWindow();
    library.panelAction(2)->trigger(); // "Volltext"
    LibSucheFrame* librarySearch = library.searchPanel();
    ASSERT_NE(librarySearch, nullptr);
    SuchbereichFrame* range = librarySearch->rangePanel();
    range->distanceBox()->setValue(500);
    Settle();
    QLineEdit* libraryField = range->searchEdit()->lineEdit();
    click(*libraryField);
    ASSERT_TRUE(waitUntil([libraryField] { return libraryField->hasFocus(); }));
    type(QStringLiteral("*e*&*a*&*i*&*o*"));
    ASSERT_TRUE(waitUntil([libraryField] { return libraryField->text().size() >= 15; }));
    EXPECT_EQ(libraryField->text().toStdString(), "*e*&*a*&*i*&*o*");
    QPushButton* button = range->searchButton();
    click(*button);
    ASSERT_TRUE(waitUntil([librarySearch] { return librarySearch->Busy(); }));
    EXPECT_EQ(button->text(), QStringLiteral("&Abbrechen"));
    EXPECT_TRUE(range->gauge()->isVisible());
    QTest::qWait(1500);
    ASSERT_TRUE(librarySearch->Busy()) << "the search ended before it could be cancelled";
    QElapsedTimer stopping;
    stopping.start();
    click(*button);
    EXPECT_TRUE(waitUntil([librarySearch] { return !librarySearch->Busy(); }, 5000));
    std::printf("library search stopped %lld ms after the click\n", static_cast<long long>(stopping.elapsed()));
    Settle();
    auto* status = librarySearch->findChild<QLabel*>(QStringLiteral("SuchStatusLabel"));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text().contains(QStringLiteral("abgebrochen"))) << status->text().toStdString();
    EXPECT_EQ(button->text(), QStringLiteral("&Suchen"));
    SaveScreenshot(library, "library-search-cancelled");
    EXPECT_TRUE(sample.prompts.shown.isEmpty()) << sample.prompts.shown.join(QLatin1Char('\n')).toStdString();
}
