/*
 * Tests the print job end to end on a volume built once per suite from an inline source in a
 * temporary directory; each test opens the built volume again. A recording paged device stands in
 * for a printer. Its paint engine logs every string text, glyph path and line with the sheet
 * number current at that moment, mapped through the painter's transform. The tests use these logs
 * to place headers, rules, page glyphs and the footer. Other tests cover cancelling through the
 * progress callback, refused ranges and crowded layouts, a device that cannot start, and a real
 * PDF read back with the poppler tools.
 */
#include "printing/PrintJob.h"

#include "app/Cp1252.h"
#include "authoring/VolumeBuilder.h"
#include "volume/Band.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <set>

using namespace folianto;

namespace {

// Eight screen pages: the title page, then seven pages in two chapters, each
// page with the siglum "DP" and a book page of its own.
const char* Source = R"(volume: 90
title: Druckprobe
break-level: 0
---
= Erstes Kapitel

\siglum{DP}\bookpage{11}Alpha eins zwei drei.

\newpage
\siglum{DP}\bookpage{12}Beta vier fünf sechs.

\newpage
\siglum{DP}\bookpage{13}Gamma sieben acht.

\newpage
= Zweites Kapitel

\siglum{DP}\bookpage{14}Delta neun zehn.

\newpage
\siglum{DP}\bookpage{15}Epsilon elf.

\newpage
\siglum{DP}\bookpage{16}Zeta zwölf.

\newpage
\siglum{DP}\bookpage{17}Eta dreizehn.
)";

// The volume is built once in SetUpTestSuite into the static directory, which lives until
// TearDownTestSuite; SetUp opens a fresh Band over it for each test.
class PrintVolume : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        QFile file(dir->filePath(QStringLiteral("probe.fvs")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Source);
        file.close();
        const authoring::BuildResult built
            = authoring::BuildVolume(file.fileName(), dir->filePath(QStringLiteral("Band")));
        ASSERT_TRUE(built.ok) << built.error.toStdString();
    }
    static void TearDownTestSuite() { dir.reset(); }

    void SetUp() override
    {
        band = std::make_unique<Band>(dir->filePath(QStringLiteral("Band")));
        band->LoadInfo();
        band->Open();
        // The title page plus seven text pages make at least eight pages.
        ASSERT_GE(band->PageCount(), 8);
    }

    static std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Band> band;
};

std::unique_ptr<QTemporaryDir> PrintVolume::dir;

// A paged device that records what is drawn on it, sheet by sheet.
class RecordingDevice : public QPagedPaintDevice
{
public:
    struct Text
    {
        int sheet;
        QPointF at;
        QString text;
    };

    RecordingDevice(int width, int height, int dpi)
        : QPagedPaintDevice(nullptr)
        , m_engine(this)
        , m_width(width)
        , m_height(height)
        , m_dpi(dpi)
    {
    }

    // Sheets start at 1 because the first sheet exists before any newPage call; each recorded item
    // keeps the count current when it is drawn.
    bool newPage() override
    {
        ++sheets;
        return true;
    }
    QPaintEngine* paintEngine() const override { return &m_engine; }

    int sheets = 1;
    std::vector<Text> texts;
    std::vector<std::pair<int, QLineF>> lines;

protected:
    // Sizes in millimetres come from pixels and dpi in integer steps: 1240 * 254 / 150 / 10 = 209
    // and 1754 * 254 / 150 / 10 = 297. Metrics not listed return 0.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_width;
        case PdmHeight:
            return m_height;
        case PdmWidthMM:
            return m_width * 254 / m_dpi / 10;
        case PdmHeightMM:
            return m_height * 254 / m_dpi / 10;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(RecordingDevice* device)
            : QPaintEngine(AllFeatures)
            , m_device(device)
        {
        }
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        // Only the transform is tracked, and every recorded point and line is mapped through it,
        // so records are in device coordinates.
        void updateState(const QPaintEngineState& state) override
        {
            if (state.state() & DirtyTransform)
                m_transform = state.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
        // Text from strings is recorded as such; glyph runs (no characters)
        // become paths through the base class, which gives them positions.
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            if (item.text().isEmpty())
                QPaintEngine::drawTextItem(at, item);
            else
                m_device->texts.push_back({ m_device->sheets, m_transform.map(at), item.text() });
        }
        // Glyph runs arrive as paths.
        void drawPath(const QPainterPath& path) override
        {
            // A recorded glyph has an empty text and the centre of its mapped path as its
            // position.
            if (!path.boundingRect().isEmpty()) // blanks draw empty paths
                m_device->texts.push_back({ m_device->sheets, m_transform.map(path).boundingRect().center(), QString() });
        }
        void drawLines(const QLineF* lines, int count) override
        {
            for (int i = 0; i < count; ++i)
                m_device->lines.emplace_back(m_device->sheets, m_transform.map(lines[i]));
        }
        void drawLines(const QLine* lines, int count) override
        {
            for (int i = 0; i < count; ++i)
                m_device->lines.emplace_back(m_device->sheets, m_transform.map(QLineF(lines[i])));
        }
        Type type() const override { return User; }

    private:
        RecordingDevice* m_device;
        QTransform m_transform;
    };

    // The engine is mutable because paintEngine() is const but must hand out a usable engine.
    mutable Engine m_engine;
    int m_width;
    int m_height;
    int m_dpi;
};

// Four cells a sheet, two across and two down; the other layout values keep their defaults.
PrintLayout TwoByTwo()
{
    PrintLayout layout;
    layout.NrSeitenHor = 2;
    layout.NrSeitenVer = 2;
    return layout;
}

TEST_F(PrintVolume, EveryCellGetsItsPageAndHeader)
{
    // A4 at 150 dpi.
    RecordingDevice device(1240, 1754, 150);
    // Pages 2 to 6 are five pages at four a sheet, so two sheets. Progress is called once per
    // sheet with done and total, and returning true lets the job go on.
    PrintJob job(*band, QStringLiteral("2-6"), TwoByTwo());
    std::vector<PrintedPage> printed;
    job.OnPrintPage = [&printed](const PrintedPage& page) { printed.push_back(page); };
    std::vector<std::pair<int, int>> progress;
    job.Progress = [&progress](int done, int total) {
        progress.emplace_back(done, total);
        return true;
    };
    ASSERT_EQ(job.Print(device), PrintJob::Result::Done);

    EXPECT_EQ(device.sheets, 2);
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>> { { 1, 2 }, { 2, 2 } }));
    ASSERT_EQ(printed.size(), 5u);

    // A preview with the same range and layout plans the full device rectangle independently, so
    // each printed cell can be compared with the planned one.
    PrintPreview preview;
    preview.SetMaxPage(band->PageCount());
    preview.SetPrintStr(QStringLiteral("2-6"));
    preview.SetLayout(TwoByTwo());
    preview.SetPageNr(1);
    const SheetPlan plan = preview.Plan(QRect(0, 0, 1240, 1754));
    for (int i = 0; i < 5; ++i) {
        const PrintedPage& p = printed[static_cast<std::size_t>(i)];
        EXPECT_EQ(p.page, i + 2);
        // Pages 2 to 5 fill sheet 1, and page 6 starts sheet 2 in its first cell, hence cell i %
        // 4.
        EXPECT_EQ(p.sheet, i < 4 ? 1 : 2);
        EXPECT_EQ(p.cell, plan.cells[static_cast<std::size_t>(i % 4)].rect);
        EXPECT_EQ(p.pageNumber, QByteArray::number(i + 2));
        EXPECT_EQ(p.siglum, QByteArray("DP"));
        // Page 2 carries book page 11, so page i + 2 shows i + 11.
        EXPECT_EQ(p.bookPage, QByteArray::number(i + 11));
        // Header and page stay inside their cell.
        EXPECT_TRUE(p.cell.contains(p.pageRect)) << i;
        EXPECT_EQ(p.pageRect.top(), p.cell.top() + p.headerHeight);
    }
    // Page 2 opens the first chapter, and printed[3], page 5, opens the second.
    EXPECT_EQ(printed[0].heading, QByteArray("Erstes Kapitel"));
    EXPECT_EQ(printed[3].heading, QByteArray("Zweites Kapitel"));

    // Every header draws its rule across its page, on its own sheet.
    for (const PrintedPage& p : printed) {
        bool found = false;
        for (const auto& [sheet, line] : device.lines) {
            // The rule must be a horizontal line on the page's sheet, below the cell top and
            // within the header height, starting at the cell's left edge and as wide as the page.
            found = found
                || (sheet == p.sheet && line.y1() == line.y2() && line.y1() > p.cell.top()
                    && line.y1() <= p.cell.top() + p.headerHeight && line.x1() == p.cell.left()
                    && line.x2() == p.cell.left() + p.pageRect.width());
        }
        EXPECT_TRUE(found) << p.page;
    }

    // Glyphs lie inside the cells of their sheet. The footer is the only text
    // drawn from a string: the title at the left edge at the bottom of each sheet.
    int footers = 0;
    std::set<int> sheetsWithGlyphs;
    for (const RecordingDevice::Text& text : device.texts) {
        // An empty text marks a glyph path, which must fall inside some cell on the same sheet.
        if (text.text.isEmpty()) {
            sheetsWithGlyphs.insert(text.sheet);
            bool inside = false;
            for (const PrintedPage& p : printed)
                inside = inside || (p.sheet == text.sheet && QRectF(p.cell).contains(text.at));
            EXPECT_TRUE(inside) << text.sheet << ": " << text.at.x() << "," << text.at.y();
            continue;
        }
        // The footer is the title, at the left edge and within 20 pixels of the sheet bottom,
        // 1754.
        EXPECT_EQ(text.text, QStringLiteral("Druckprobe"));
        EXPECT_LT(text.at.x(), 1.0);
        EXPECT_GT(text.at.y(), 1754 - 20);
        EXPECT_LE(text.at.y(), 1754);
        ++footers;
    }
    EXPECT_EQ(footers, 2);
    EXPECT_EQ(sheetsWithGlyphs, (std::set<int> { 1, 2 }));
}

TEST_F(PrintVolume, CancelStopsAfterTheSheet)
{
    RecordingDevice device(1240, 1754, 150);
    // Progress allows going on after the first sheet and refuses after the second. The job stops
    // as Cancelled with two sheets and two pages, one page per sheet under the default layout.
    PrintJob job(*band, QStringLiteral("1-8"), PrintLayout {});
    int pages = 0;
    job.OnPrintPage = [&pages](const PrintedPage&) { ++pages; };
    job.Progress = [](int done, int) { return done < 2; };
    EXPECT_EQ(job.Print(device), PrintJob::Result::Cancelled);
    EXPECT_EQ(device.sheets, 2);
    EXPECT_EQ(pages, 2);
}

TEST_F(PrintVolume, RefusesWhatCannotBePrinted)
{
    const QSize a4(1240, 1754);
    EXPECT_EQ(PrintJob(*band, QStringLiteral("1-8"), TwoByTwo()).Check(a4), PrintCheck::Ok);
    // Ranges wholly past the eight pages, or reversed, select no page. Ten by ten cells on 30 x 30
    // pixels leave no room.
    EXPECT_EQ(PrintJob(*band, QStringLiteral("20-30"), TwoByTwo()).Check(a4), PrintCheck::NoPage);
    EXPECT_EQ(PrintJob(*band, QStringLiteral("8-1"), TwoByTwo()).Check(a4), PrintCheck::NoPage);
    PrintLayout crowded;
    crowded.NrSeitenHor = crowded.NrSeitenVer = 10;
    EXPECT_EQ(PrintJob(*band, QStringLiteral("1"), crowded).Check(QSize(30, 30)), PrintCheck::NoRoom);

    PrintPreview preview;
    preview.SetMaxPage(1000);
    // Up to 256 pages are accepted; 257 gives TooManyPages.
    preview.SetPrintStr(QStringLiteral("1-256"));
    EXPECT_EQ(CheckPrint(preview, a4), PrintCheck::Ok);
    preview.SetPrintStr(QStringLiteral("1-257"));
    EXPECT_EQ(CheckPrint(preview, a4), PrintCheck::TooManyPages);
    EXPECT_EQ(PrintCheckMessage(PrintCheck::TooManyPages), QStringLiteral("Es können maximal 256 Seiten gedruckt werden."));
    EXPECT_EQ(PrintCheckMessage(PrintCheck::NoPage), QStringLiteral("Der Druckbereich ist ungültig."));

    RecordingDevice device(1240, 1754, 150);
    // Range "0" is refused and Print returns Refused.
    PrintJob refused(*band, QStringLiteral("0"), TwoByTwo());
    EXPECT_EQ(refused.Print(device), PrintJob::Result::Refused);
}

TEST_F(PrintVolume, DeviceThatCannotStartIsReported)
{
    // The PDF path lies in directories that do not exist, so the writer cannot start and Print
    // reports DeviceFailed.
    QPdfWriter writer(dir->filePath(QStringLiteral("kein/ordner/da.pdf")));
    PrintJob job(*band, QStringLiteral("1"), PrintLayout {});
    EXPECT_EQ(job.Print(writer), PrintJob::Result::DeviceFailed);
}

// The result is empty when the process does not finish within 60 seconds or fails to start;
// callers take empty output to mean the tool is missing.
QString RunTool(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(PrintVolume, PdfHoldsTheSheetsHeadersAndFooter)
{
    const QString pdf = dir->filePath(QStringLiteral("probe.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        // Pages 2 to 8 are seven pages at four a sheet, so the PDF has two pages.
        PrintJob job(*band, QStringLiteral("2-8"), TwoByTwo());
        ASSERT_EQ(job.Print(writer), PrintJob::Result::Done);
    }
    const QString info = RunTool(QStringLiteral("pdfinfo"), { pdf });
    ASSERT_FALSE(info.isEmpty()) << "pdfinfo (poppler-utils) is missing: run scripts/setup.sh";
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();

    const QString text = RunTool(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    EXPECT_TRUE(text.contains(QStringLiteral("Erstes Kapitel"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Zweites Kapitel")));
    // The header text joins siglum and book page as "DP, 11".
    EXPECT_TRUE(text.contains(QStringLiteral("DP, 11")));
    EXPECT_TRUE(text.contains(QStringLiteral("Alpha")));
    // The footer title appears once on each of the two sheets.
    EXPECT_EQ(text.count(QStringLiteral("Druckprobe")), 2);
}

}
