/*
 * Tests the cross-volume options dialog and its font and colour dialogs: controls load the stored
 * preferences, only accept writes them back, the Standard and Dark presets change just a working
 * copy, and a new installation folder ends the program through the library window once every
 * volume window has closed. Each test builds an Options fixture of temporary settings, a core,
 * scripted prompts and a shell that records URLs. Folder, font and colour pickers are swapped for
 * lambdas so no real dialog opens. WhenModal handles dialogs that run their own event loop.
 */
#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "app/Shell.h"
#include "support/ScriptedPrompts.h"
#include "support/Screenshots.h"
#include "support/TempSettings.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "windows/BandForm.h"
#include "windows/HintSwitch.h"
#include "windows/LibForm.h"
#include "windows/OptionenForm.h"
#include "windows/OptionsColorsForm.h"
#include "windows/OptionsFontsForm.h"
#include "windows/ReadingVolume.h"
#include "windows/SeitenpanelFrame.h"
#include "windows/SeiteWidget.h"
#include "windows/VolumeFixture.h"
#include "windows/VolumeWindows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHelpEvent>
#include <QMenu>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace folianto;
using namespace folianto::testing;

namespace {

// Stands in for the desktop shell: every URL passed to Open is recorded and reported as opened, so
// a test can check which link was followed without launching anything.
struct RecordingShell : Shell
{
    QList<QUrl> opened;
    bool Open(const QUrl& url) override
    {
        opened << url;
        return true;
    }
};

// Members are built in declaration order, so temp must come before core, which is made from it.
struct Options
{
    TempSettings temp;
    std::unique_ptr<AppCore> core = temp.core();
    ScriptedPrompts prompts;
    RecordingShell shell;

    GlobalUserData& user() { return core->globals().UserData(); }
};

// Looks a widget up by object name; if none is found, the current test records a failure naming it
// and null is returned.
template <typename T>
T* child(QWidget& parent, const char* name)
{
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Acts on the next modal dialog once it is up (dialogs run their own loop).
void WhenModal(std::function<void(QWidget*)> act, QWidget* over = nullptr)
{
    // The poll function is held by a shared_ptr that it also captures, so it stays alive across
    // the timer reschedules after WhenModal has returned.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, over, poll] {
        QWidget* modal = QApplication::activeModalWidget();
        // Retries every 10 ms while no modal is up or the active one is still `over`, the dialog
        // that opens the one wanted.
        if (!modal || modal == over) {
            QTimer::singleShot(10, *poll);
            return;
        }
        // act runs inside the dialog's own loop; it must accept or reject the dialog, or the call
        // that opened it does not return.
        act(modal);
    };
    // Queued with 0 ms so the first poll runs only once the caller's next call has entered the
    // modal loop.
    QTimer::singleShot(0, *poll);
}

}

TEST(OptionenDialog, ControlsFollowThePreferencesAndOnlyOkWrites)
{
    Options o;
    o.user().set(UserPrefs::Interval, 5);
    o.user().set(UserPrefs::ThumbDim, 180);
    {
        OptionenForm form(o.core->globals(), o.prompts, o.shell);
        EXPECT_EQ(form.windowTitle(), "Bandübergreifende Optionen");
        QStringList titles;
        for (int i = 0; i < form.pages()->count(); ++i)
            titles << form.pages()->tabText(i);
        EXPECT_EQ(titles, QStringList({ "&Programm", "&Seite", "Bildvorschau", "Updates", "Diverses" }));
        EXPECT_EQ(child<QComboBox>(form, "Interval")->currentText(), "beim Programmstart"); // a stored 5
        EXPECT_EQ(child<QComboBox>(form, "TrackbarPos")->currentText(), "rechts");
        // "Schnell, 100 Pixel" is chosen: the size field waits.
        EXPECT_TRUE(child<QRadioButton>(form, "Fast")->isChecked());
        // While the fast preview radio is checked, the size field is disabled.
        EXPECT_FALSE(child<QSpinBox>(form, "ThumbDim")->isEnabled());
        EXPECT_EQ(child<QSpinBox>(form, "ThumbDim")->value(), 180);
        // The update details wait for the automatic check.
        EXPECT_FALSE(child<QComboBox>(form, "Interval")->isEnabled());
        EXPECT_FALSE(child<QCheckBox>(form, "AutoLoad")->isEnabled());
        child<QCheckBox>(form, "AutoUpdate")->setChecked(true);
        EXPECT_TRUE(child<QComboBox>(form, "Interval")->isEnabled());
        EXPECT_TRUE(child<QCheckBox>(form, "AutoLoad")->isEnabled());
        child<QRadioButton>(form, "Slower")->setChecked(true);
        EXPECT_TRUE(child<QSpinBox>(form, "ThumbDim")->isEnabled());

        child<QCheckBox>(form, "ShowHints")->setChecked(false);
        // The two checks after this scope show the effect: ShowHints stays true and AutoUpdate
        // stays false.
        form.reject(); // Cancel writes nothing
    }
    EXPECT_TRUE(o.user().get(UserPrefs::ShowHints));
    EXPECT_FALSE(o.user().AutoUpdate());

    OptionenForm form(o.core->globals(), o.prompts, o.shell);
    child<QCheckBox>(form, "ShowHints")->setChecked(false);
    child<QCheckBox>(form, "AutoUpdate")->setChecked(true);
    child<QCheckBox>(form, "AutoLoad")->setChecked(true);
    // Combo indexes are not the stored values: index 4 here is stored as 7, and index 4 of
    // TrackbarPos below is stored as 5.
    child<QComboBox>(form, "Interval")->setCurrentIndex(4);
    child<QComboBox>(form, "TrackbarPos")->setCurrentIndex(4);
    child<QSpinBox>(form, "ThumbDim")->setValue(300); // with "Schnell" still chosen
    child<QSpinBox>(form, "ThumbLineCount")->setValue(20);
    form.accept();
    EXPECT_FALSE(o.user().get(UserPrefs::ShowHints));
    EXPECT_TRUE(o.user().AutoUpdate());
    EXPECT_TRUE(o.user().AutoLoad());
    EXPECT_EQ(o.user().get(UserPrefs::Interval), 7);
    EXPECT_EQ(o.user().get(UserPrefs::TrackbarPos), 5);
    // 300 was typed, yet 100 is stored, because the fast option was still chosen when OK was
    // pressed.
    EXPECT_EQ(o.user().get(UserPrefs::ThumbDim), 100);
    EXPECT_EQ(o.user().get(UserPrefs::ThumbLineCount), 20);
}

TEST(OptionenDialog, StandardAndDarkChangeOnlyTheWorkingCopy)
{
    Options o;
    o.user().set(UserPrefs::PageFontName, QStringLiteral("DejaVu Serif"));
    // Text colour 3 is set so the test can see the form copy it into values().page.text[3].
    o.user().SetPageForeColor(3, 0x123456);
    {
        OptionenForm form(o.core->globals(), o.prompts, o.shell);
        EXPECT_EQ(form.values().page.fontName, "DejaVu Serif");
        EXPECT_EQ(form.values().page.text[3], 0x123456u);
        ASSERT_NE(form.standardButton()->menu(), nullptr);
        form.resetToDark();
        EXPECT_EQ(form.values().page, DarkPageScheme());
        // The reset shows exactly one hint, which names both colours and font.
        EXPECT_EQ(o.prompts.shown, QStringList({ "Hinweis: Die Farben und die Schriftart wurden zurückgesetzt." }));
        form.reject();
    }
    EXPECT_EQ(o.user().get(UserPrefs::PageFontName), "DejaVu Serif");
    // After Cancel the stored background is still 0xF0FFFF, not the dark one the working copy
    // held.
    EXPECT_EQ(o.user().PageBackColor(), 0xF0FFFFu);

    OptionenForm form(o.core->globals(), o.prompts, o.shell);
    form.resetToStandard();
    EXPECT_EQ(form.values().page, DefaultPageScheme(32));
    // The last reset wins: the standard scheme just applied is replaced by the dark one before OK.
    form.resetToDark();
    form.accept();
    EXPECT_EQ(o.user().PageBackColor(), DarkPageScheme().background);
    EXPECT_EQ(o.user().PageForeColor(0), DarkPageScheme().text[0]);
    // The dark preset also resets the font, so the stored name changes from the earlier DejaVu
    // Serif.
    EXPECT_EQ(o.user().get(UserPrefs::PageFontName), "Times New Roman");
}

TEST(OptionenDialog, FontDialogListsTheRangesOfTheChosenFont)
{
    Options o;
    OptionsFontsForm fonts(QStringLiteral("DejaVu Sans"), o.prompts, o.user(), o.shell);
    EXPECT_EQ(fonts.fontName(), "DejaVu Sans");
    const QStringList ranges = fonts.rangeNames();
    for (const char* name : { "Basic Latin", "C1 Controls and Latin-1 Supplement", "Greek" })
        EXPECT_TRUE(ranges.contains(QString::fromLatin1(name))) << name;
    fonts.selectFont(QStringLiteral("Liberation Mono"));
    // Different fonts give different range lists, yet both contain Basic Latin.
    EXPECT_NE(fonts.rangeNames(), ranges);
    EXPECT_TRUE(fonts.rangeNames().contains("Basic Latin"));

    // The link goes to the maker's font page, after the security question.
    o.prompts.onceAnswers = { OnceAnswer { true, false } };
    QLabel* link = child<QLabel>(fonts, "FontLink");
    // The answer {true, false} queued above accepts the security question, so exactly one URL,
    // ending in /fonts.htm, reaches the shell.
    emit link->linkActivated(QStringLiteral("fonts"));
    ASSERT_EQ(o.shell.opened.size(), 1);
    EXPECT_TRUE(o.shell.opened.front().toString().endsWith("/fonts.htm"));

    // Through the options: only OK of the font dialog changes the working copy.
    OptionenForm form(o.core->globals(), o.prompts, o.shell);
    // A picker that returns false counts as cancelled: the name it wrote is ignored and the
    // working copy keeps Times New Roman.
    form.setFontPicker([](QString& name) {
        name = QStringLiteral("DejaVu Sans");
        return false;
    });
    form.chooseFont();
    EXPECT_EQ(form.values().page.fontName, "Times New Roman");
    form.setFontPicker([](QString& name) {
        name = QStringLiteral("DejaVu Sans");
        return true;
    });
    form.chooseFont();
    EXPECT_EQ(form.values().page.fontName, "DejaVu Sans");
}

TEST(OptionenDialog, ColourDialogPreselectsAndKeepsColourTen)
{
    std::array<WinColour, 11> text = DefaultTextColours;
    text[2] = 0x00FF00;      // no palette entry: offered as the last one
    text[10] = 0xABCDEF;     // not edited here
    OptionsColorsForm colours(0xF0FFFF, text);
    EXPECT_EQ(colours.textBox(0)->currentIndex(), 0);
    EXPECT_EQ(colours.textBox(9)->currentIndex(), 9);
    EXPECT_EQ(colours.textBox(2)->currentIndex(), colours.textBox(2)->count() - 1);
    // The extra entry is added only to the box whose colour is not in the palette, so box 2 holds
    // one more item than box 0.
    EXPECT_EQ(colours.textBox(2)->count(), colours.textBox(0)->count() + 1);

    colours.textBox(0)->setCurrentIndex(8); // normal text in the search red
    // The picker gets the current background and its returned colour becomes the new one.
    colours.setColourPicker([](WinColour current, QWidget*) -> std::optional<WinColour> {
        EXPECT_EQ(current, 0xF0FFFFu);
        return 0x202020;
    });
    colours.backgroundSwatch()->click();
    EXPECT_EQ(colours.background(), 0x202020u);
    const std::array<WinColour, 11> result = colours.textColours();
    // Choosing index 8 yields DefaultTextColours[8], so for palette entries the box index is the
    // palette index.
    EXPECT_EQ(result[0], DefaultTextColours[8]);
    // The unlisted colour, left selected, comes back unchanged, as does colour ten, which has no
    // box.
    EXPECT_EQ(result[2], 0x00FF00u);
    EXPECT_EQ(result[10], 0xABCDEFu);

    // The dark preset's colours are on offer too, so a dark scheme can be edited.
    OptionsColorsForm dark(DarkPageScheme().background, DarkPageScheme().text);
    // Every dark colour is found at index 10 or later, after the default palette entries.
    for (int i = 0; i < 10; ++i)
        EXPECT_GE(dark.textBox(i)->currentIndex(), 10) << i;
    EXPECT_EQ(dark.textColours(), DarkPageScheme().text);
}

TEST(OptionenDialog, ANewInstallationFolderEndsTheProgramOnlyWhenEveryWindowClosed)
{
    Options o;
    const QString root = o.temp.dir.filePath("Bibliothek");
    writeVolume(root + "/Zitate", novels(12));
    o.core->globals().SetHDPath(root);
    // The lower-case folder exists beside "Bibliothek", so on a case-sensitive file system it is a
    // real, different folder.
    QDir(o.temp.dir.path()).mkpath("bibliothek");

    // The same folder, spelled otherwise, changes nothing and asks nothing.
    {
        OptionenForm form(o.core->globals(), o.prompts, o.shell);
        // root + "/./" resolves to the current folder, so no question is asked and no new folder
        // is kept.
        form.setFolderPicker([&] { return root + "/./"; });
        form.changeInstallFolder();
        EXPECT_TRUE(o.prompts.onceQuestions.isEmpty());
        EXPECT_TRUE(form.newInstallFolder().isEmpty());
        // Another folder in other capitals is another folder: asked, declined.
        o.prompts.onceAnswers = { OnceAnswer { false, false } };
        form.setFolderPicker([&] { return o.temp.dir.filePath("bibliothek"); });
        form.changeInstallFolder();
        EXPECT_EQ(o.prompts.onceQuestions.size(), 1);
        EXPECT_TRUE(form.newInstallFolder().isEmpty());
        // Declining the move leaves the dialog rejected.
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }

    Baende baende(&o.core->globals());
    LibForm library(o.core->globals(), baende, o.prompts);
    // Refuses to close until agree is set, like a volume window whose marks are not saved.
    struct Stubborn : QWidget
    {
        bool agree = false;
        void closeEvent(QCloseEvent* event) override { agree ? event->accept() : event->ignore(); }
    };
    auto* stubborn = new Stubborn;
    library.setVolumeWindowFactory([stubborn](Band&) { return stubborn; });
    library.show();
    library.OpenVolume(*baende.ByCode("Zitate"));

    OptionenForm form(o.core->globals(), o.prompts, o.shell);
    form.setFolderPicker([&] { return o.temp.dir.filePath("Neu"); });
    o.prompts.onceAnswers = { OnceAnswer { true, false } };
    form.changeInstallFolder();
    // A confirmed move accepts the options dialog itself.
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.newInstallFolder(), o.temp.dir.filePath("Neu"));

    // A volume window that stays open (its marks not saved) keeps the old folder.
    o.prompts.shown.clear();
    library.EndWithInstallFolder(form.newInstallFolder());
    // The path is read back with a trailing slash; it stays the old root because the stubborn
    // window refused to close.
    EXPECT_EQ(o.core->globals().GetHDPath(), root + "/");
    EXPECT_TRUE(library.isVisible());
    EXPECT_EQ(o.prompts.shown,
        QStringList({ "Hinweis: Das Installationsverzeichnis wurde nicht geändert, weil noch ein Band geöffnet ist." }));

    stubborn->agree = true;
    // With the window now agreeing, the same call switches the path and closes the library.
    library.EndWithInstallFolder(form.newInstallFolder());
    EXPECT_EQ(o.core->globals().GetHDPath(), o.temp.dir.filePath("Neu") + "/");
    EXPECT_FALSE(library.isVisible()); // closed like "Beenden"
}

TEST(OptionenDialog, OkInAVolumeWindowReachesItAtOnce)
{
    Options o;
    const QString root = o.temp.dir.filePath("Lesen");
    ASSERT_TRUE(WriteReadingVolume(root, 20));
    Band band(root, &o.core->globals());
    BandForm window(o.core->globals(), o.prompts);
    window.SetBand(band);
    window.SetShell(&o.shell);
    window.resize(1000, 800);
    window.show();
    QApplication::processEvents();
    // The hint switch is process-wide (see HintsFollowTheSwitch), so it is set to a known state
    // before the dialog turns it off.
    SetHintsShown(true);
    EXPECT_EQ(window.PagePanel()->Colours().background, 0xF0FFFFu);
    // The default position is 2; choosing combo index 0 in the dialog makes it 1, as checked
    // below.
    EXPECT_EQ(window.PagePanel()->TrackbarPosition(), 2);

    QAction* options = window.action(QStringLiteral("OptionenAction"));
    ASSERT_TRUE(options->isEnabled());
    bool seen = false;
    // Queued before trigger(), which blocks inside the dialog's exec until the callback accepts.
    WhenModal([&](QWidget* modal) {
        auto* form = qobject_cast<OptionenForm*>(modal);
        ASSERT_NE(form, nullptr);
        seen = true;
        EXPECT_EQ(form->pages()->currentIndex(), 0);
        form->resetToDark();
        child<QCheckBox>(*form, "ShowHints")->setChecked(false);
        child<QCheckBox>(*form, "PageOriginalPagination")->setChecked(true);
        child<QComboBox>(*form, "TrackbarPos")->setCurrentIndex(0);
        form->accept();
    });
    options->trigger();
    EXPECT_TRUE(seen);
    // Lets the queued updates from accept reach the page panel before it is read.
    Settle();
    const PageColours& colours = window.PagePanel()->Colours();
    EXPECT_EQ(colours.background, DarkPageScheme().background);
    EXPECT_EQ(colours.text[0], DarkPageScheme().text[0]);
    // The first marker colour equals the dark background.
    EXPECT_EQ(colours.marker[0], DarkPageScheme().background);
    EXPECT_EQ(window.PagePanel()->TrackbarPosition(), 1);
    // The page itself is drawn on the dark colour.
    const QImage page = window.PagePanel()->FocusedPage()->grab().toImage();
    // A pixel 30 px above the bottom edge, in the middle, is taken as page background.
    EXPECT_EQ(page.pixelColor(page.width() / 2, page.height() - 30), ToQColor(DarkPageScheme().background));
    window.close();
}

TEST(OptionenDialog, HintsFollowTheSwitch)
{
    // Counts ToolTip events that reach the label's event(); with hints off, none reach it.
    struct Counting : QLabel
    {
        int tooltips = 0;
        bool event(QEvent* event) override
        {
            if (event->type() == QEvent::ToolTip)
                ++tooltips;
            return QLabel::event(event);
        }
    } label;
    label.setToolTip(QStringLiteral("Ein Hinweis"));
    auto ask = [&label] {
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), label.mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(&label, &help);
    };
    SetHintsShown(false);
    ask();
    EXPECT_EQ(label.tooltips, 0);
    SetHintsShown(true);
    ask();
    EXPECT_EQ(label.tooltips, 1);
}

TEST(OptionenDialog, AFolderChosenInAVolumeWindowEndsTheProgramThroughTheLibrary)
{
    Options o;
    const QString root = o.temp.dir.filePath("Bibliothek");
    writeVolume(root + "/Zitate", novels(12));
    o.core->globals().SetHDPath(root);
    Baende baende(&o.core->globals());
    LibForm library(o.core->globals(), baende, o.prompts);
    ConnectVolumeWindows(library, o.core->globals(), o.prompts);
    library.show();
    QPointer<QWidget> window = library.OpenVolume(*baende.ByCode("Zitate"));
    auto* volumeWindow = qobject_cast<BandForm*>(window.data());
    ASSERT_NE(volumeWindow, nullptr);
    Settle();

    // As the window's options command ends after a confirmed move.
    emit volumeWindow->installFolderChosen(o.temp.dir.filePath("Neu"));
    // The window is not destroyed during the emit; the close happens only once events are
    // processed.
    EXPECT_TRUE(window) << "the window first returns from its command";
    Settle();
    // The QPointer is null once the window has been deleted.
    EXPECT_FALSE(window) << "closed and gone, its state saved";
    EXPECT_FALSE(library.isVisible());
    EXPECT_EQ(o.core->globals().GetHDPath(), o.temp.dir.filePath("Neu") + "/");
}
