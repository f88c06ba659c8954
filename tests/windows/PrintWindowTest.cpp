/*
 * Drives a volume window's print window end to end: it opens from the print action with the
 * current page, recounts pages as the range text changes, runs the layout window through a hook
 * and writes a PDF through another hook. The volume is written into temporary settings with 15
 * pages. A range past the end counts 0 pages and is refused. The PDF's page count is read back
 * with the pdfinfo tool. The steps build on each other: the layout values stored in the layout
 * window decide how many sheets the final PDF has.
 */
#include "app/Globals.h"
#include "authoring/TextDkiWriter.h"
#include "authoring/VolumeInfoWriter.h"
#include "support/QtPrinters.h"
#include "support/Screenshots.h"
#include "support/ScriptedPrompts.h"
#include "support/TempSettings.h"
#include "volume/Band.h"
#include "windows/BandForm.h"
#include "windows/DictionaryVolume.h"
#include "windows/PrintForm.h"
#include "windows/PrintLayoutForm.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace folianto;
using folianto::testing::TempSettings;

namespace {

// Runs pdfinfo on the file and returns the number after "Pages:"; -1 when the process does not
// finish within 60 seconds (also when it cannot start) or the output has no such line.
int PdfPages(const QString& file)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), { file });
    if (!process.waitForFinished(60000))
        return -1;
    const QString info = QString::fromUtf8(process.readAllStandardOutput());
    const qsizetype at = info.indexOf(QStringLiteral("Pages:"));
    // The 6 skips "Pages:"; only the rest of that line is parsed, and text that is not a number
    // gives 0.
    return at < 0 ? -1 : info.mid(at + 6).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
}

}

// The print window of a volume window: "Drucken ..." shows it with the
// current page, the count follows the range text, a double click adds the
// current page, the layout window stores its values, and "PDF speichern"
// writes one PDF page per sheet (the container has no printer).
TEST(PrintWindow, FromTheVolumeWindowToAPdf)
{
    TempSettings temp;
    const std::unique_ptr<AppCore> core = temp.core();
    const QString root = temp.dir.filePath(QStringLiteral("Woerterbuch"));
    // Fifteen pages give the totals checked below: "1-15" counts 15, "20-30" counts 0.
    ASSERT_TRUE(folianto::testing::WriteDictionaryVolume(root, 15));
    authoring::VolumeInfoSource info;
    info.cdMajor = 102;
    info.title = QStringLiteral("Deutsch-Englisch");
    ASSERT_TRUE(authoring::SaveFile(root + QStringLiteral("/Data/Tessaro.txt"), authoring::WriteVolumeInfo(info)));
    Band band(root);
    band.LoadInfo();
    folianto::testing::ScriptedPrompts prompts;
    BandForm window(core->globals(), prompts);
    window.SetBand(band);
    window.resize(1100, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Page 5 becomes current so the print window can be checked for opening on it.
    window.GotoPage(2, 5);
    ASSERT_EQ(window.CurrentPage(), 5);

    QAction* print = window.action(QStringLiteral("PrintAction"));
    ASSERT_TRUE(print->isEnabled());
    print->trigger();
    auto* form = window.findChild<PrintForm*>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Drucken"));
    EXPECT_EQ(form->RangeEdit()->text(), QStringLiteral("5"));
    EXPECT_EQ(form->CountLabel()->text(), QStringLiteral("1 Seite"));

    form->RangeEdit()->setText(QStringLiteral("3"));
    // A double click joins the typed page to the current one: "3" with page 5 current becomes
    // "3-5", three pages.
    QTest::mouseDClick(form->RangeEdit(), Qt::LeftButton);
    EXPECT_EQ(form->RangeEdit()->text(), QStringLiteral("3-5"));
    EXPECT_EQ(form->CountLabel()->text(), QStringLiteral("3 Seiten"));
    form->RangeEdit()->setText(QStringLiteral("20-30"));
    EXPECT_EQ(form->CountLabel()->text(), QStringLiteral("0 Seiten"));

    // Without a printer "Drucken" says so; the PDF button refuses an empty range.
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("PrintButton")), Qt::LeftButton);
    // The printer message is only checked where the machine has no printer, as in the container.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        EXPECT_EQ(prompts.shown.value(0), QStringLiteral("Problem: Es ist kein Drucker installiert."));
    }
    prompts.shown.clear();
    const QString pdf = temp.dir.filePath(QStringLiteral("druck.pdf"));
    // Replaces the file dialog so the PDF goes to a known path inside the temporary directory.
    form->ChoosePdfFile = [&pdf] { return pdf; };
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("PdfButton")), Qt::LeftButton);
    // The range is still "20-30", which counts 0 pages, so no file may be written and the window
    // stays open.
    EXPECT_EQ(prompts.shown, QStringList { QStringLiteral("Problem: Der Druckbereich ist ungültig.") });
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(form->isVisible());

    form->RangeEdit()->setText(QStringLiteral("1-15"));
    EXPECT_EQ(form->CountLabel()->text(), QStringLiteral("15 Seiten"));
    ASSERT_TRUE(folianto::testing::SaveScreenshot(*form, "print-window"));

    // The layout window: three across, two down; the preview leafs through the sheets.
    bool layoutSeen = false;
    // The layout window is handed to this hook; the queued lambda only runs once that window
    // processes events, and the check after the click needs it to have run and accepted.
    form->OnLayoutWindow = [&layoutSeen](QDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&dialog, &layoutSeen] {
            auto* layout = qobject_cast<PrintLayoutForm*>(&dialog);
            ASSERT_NE(layout, nullptr);
            auto* label = dialog.findChild<QLabel*>(QStringLiteral("SeiteLabel"));
            // 15 pages at 2 x 2 per sheet need ceil(15 / 4) = 4 sheets.
            EXPECT_EQ(label->text(), QStringLiteral("Seite 1 von 4")); // 2 x 2 stored defaults
            dialog.findChild<QSpinBox*>(QStringLiteral("HorizontalEdit"))->setValue(3);
            // Three across and two down hold 6 pages per sheet, so 15 pages need ceil(15 / 6) = 3
            // sheets.
            EXPECT_EQ(label->text(), QStringLiteral("Seite 1 von 3"));
            auto* next = dialog.findChild<QAction*>(QStringLiteral("NextAction"));
            next->trigger();
            EXPECT_EQ(label->text(), QStringLiteral("Seite 2 von 3"));
            // A gap typed as 0 stays within the spin box's range.
            auto* gap = dialog.findChild<QSpinBox*>(QStringLiteral("AbstandHorEdit"));
            gap->setValue(0);
            EXPECT_EQ(gap->value(), PrintLayout::MinPercent);
            EXPECT_EQ(layout->PreviewBox()->Preview().NrPages(), 3);
            EXPECT_TRUE(folianto::testing::SaveScreenshot(dialog, "print-layout"));
            layoutSeen = true;
            dialog.accept();
        });
    };
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("LayoutButton")), Qt::LeftButton);
    EXPECT_TRUE(layoutSeen);
    // Accepting the layout window writes its values to the globals, which later windows read.
    EXPECT_EQ(core->globals().ReadGlobalInteger(QStringLiteral("PageCountHor"), 0), 3);
    EXPECT_EQ(core->globals().ReadGlobalInteger(QStringLiteral("PageMarginHor"), 0), PrintLayout::MinPercent);

    prompts.shown.clear();
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("PdfButton")), Qt::LeftButton);
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.shown.join(QLatin1Char('\n')).toStdString();
    // Three sheets at 6 pages each give a three-page PDF, matching the layout preview above.
    EXPECT_EQ(PdfPages(pdf), 3);
    // Done: the print window closes and the command is unchecked.
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(print->isChecked());
    // The print action toggles the window: one trigger shows it again, the next hides it.
    print->trigger();
    EXPECT_TRUE(form->isVisible());
    print->trigger();
    EXPECT_FALSE(form->isVisible());
}
