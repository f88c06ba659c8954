/*
 * Builds whole volumes from ".fvs" sources with BuildVolume and checks the output through the
 * readers. Band supplies the manifest data, the pages, the contents, links, sigla, pictures, HTML
 * and the cover. IndexFiles and IDs supply the full-text index and its regions. Further tests lay
 * out every page with the display code to check that each page fits and no word goes missing.
 * Others check that source faults report their line, that a foreign folder is not overwritten, and
 * that SiglaWriter's bytes match a layout written by hand.
 */
#include "authoring/SiglaWriter.h"
#include "authoring/VolumeBuilder.h"
#include "display/CodedText.h"
#include "display/PageGeometry.h"
#include "display/PageLayout.h"
#include "display/QtTextMetrics.h"
#include "search/IDs.h"
#include "search/IndexFiles.h"
#include "volume/Band.h"
#include "volume/HTMLStream.h"
#include "volume/ImageLibrary.h"
#include "volume/Inhalt.h"
#include "volume/Links.h"
#include "volume/PageModel.h"
#include "volume/PageTokens.h"
#include "volume/Sigels.h"
#include "volume/Unicode.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <set>

namespace folianto {
namespace {

// Creates missing parent folders first. If the file cannot be opened, the test fails.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing file reads as empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every markup feature once. Page 1 is the title page; the text starts on page 2.
const char* FeatureSource = R"(volume: 110
edition: 3
title: Probeband
mark1: Kapitel
tag: Titel
tag: Autor
label: Quelle eins
group: Personen
group: Orte
image: bild1 | bild1.png | Ein Bild | Mehr zum Bild
image: bild2 | bild2.png | Zweites Bild
html: seite1 | seite1.html
table: tabelle0.tab | tabelle.tab
break-level: 0
---
= Erstes Kapitel

Ein \i{kursiver} und \b{fetter} Text, \u{unterstrichen}, \s{gestrichen}. \b{Haus}tür.
\target{Anfang 1}\entry{Goethe, Johann Wolfgang}\entry[B]{Weimar}

=* Unsichtbar

== Zweiter Abschnitt

\siglum{HA}\bookpage{12}Griechisch: \char{3B1}βγ. \link{Anfang 1}{Zum Anfang} \ref{Anfang 1}{Ref}
\linktext{Merk}\url{wa://seite1}{HTML} \url{https://example.org}{Web} \pagelink{2}{Seite}
\size{3}{Größer} \scale{80}{klein} \font{3}{Courier} \colour{8}{rot} \small{hoch} \low{tief} \spaced{weit}
\note{Notiz} \center{Mitte} \right{rechts} \nojustify{frei} \tag{Autor}{Schiller} \hidden{versteckt}
\index{Hausbau}{Häuser} \nocount Ohne \img{bild2}{100}{50} \label{0}Quelle\br neue Zeile\soft weich\gap Lücke\tab{500}Tab
Klammern \{ \} \\ Ende.

\picture{bild1}{400}{300}

=== Dritte Ebene

==== Vierte Ebene

Schluss.
)";

// Held through a pointer, so the temporary folder stays in one place and lives as long as the test
// reads the volume.
struct Built
{
    QTemporaryDir dir;
    QString volume;
    authoring::BuildResult result;
};

// bild1 is 40 x 30 and bild2 900 x 600, so only bild2 is larger than the normal view. The caller
// checks the build result.
std::unique_ptr<Built> buildFeatureVolume()
{
    auto built = std::make_unique<Built>();
    const QString src = built->dir.filePath(QStringLiteral("src"));
    QDir().mkpath(src);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(src + QStringLiteral("/bild1.png"));
    picture.scaled(900, 600).save(src + QStringLiteral("/bild2.png"));
    writeFile(src + QStringLiteral("/seite1.html"), "<html><body>Hallo</body></html>");
    writeFile(src + QStringLiteral("/tabelle.tab"), "Tabelle\r\n");
    writeFile(src + QStringLiteral("/band.fvs"), FeatureSource);
    built->volume = built->dir.filePath(QStringLiteral("Band"));
    built->result = authoring::BuildVolume(src + QStringLiteral("/band.fvs"), built->volume);
    return built;
}

std::set<std::uint8_t> codesOf(const PageModel& page)
{
    std::set<std::uint8_t> codes;
    for (const Atom& atom : page.atoms())
        codes.insert(atom.code);
    return codes;
}

// The word numbers of a page whose plain text is `word`.
std::vector<int> wordNumbers(const PageModel& page, QByteArrayView word)
{
    // Word numbers start at 1, and every match is returned, so a count of one shows the word was
    // not split or doubled.
    std::vector<int> found;
    for (int w = 1; w <= page.WordCount(); ++w) {
        if (page.wordText(w) == word)
            found.push_back(w);
    }
    return found;
}

TEST(VolumeBuilder, EveryMarkupFeatureReachesTheReaders)
{
    const auto built = buildFeatureVolume();
    ASSERT_TRUE(built->result.ok) << built->result.error.toStdString();
    EXPECT_TRUE(built->result.warnings.isEmpty()) << built->result.warnings.join(QLatin1Char('\n')).toStdString();

    Band band(built->volume);
    band.LoadInfo();
    EXPECT_EQ(band.GetVolumeNumber(), 110);
    EXPECT_EQ(band.GetCDMinor(), 3);
    EXPECT_EQ(band.GetTags(), (QStringList { QStringLiteral("Titel"), QStringLiteral("Autor") }));
    EXPECT_EQ(band.SourceLabels(), QStringList { QStringLiteral("Quelle eins") });
    EXPECT_EQ(band.GetMarkCaption(0), QStringLiteral("Kapitel"));
    band.Open();
    ASSERT_GE(band.PageCount(), 2);
    EXPECT_TRUE(band.UsesJustifiedFormat());

    // Tokens: every feature of the text on page 2.
    const PageModel page = band.ParsedPage(2);
    const std::set<std::uint8_t> codes = codesOf(page);
    // Each listed code must occur at least once on the page.
    for (std::uint8_t code : { 4, 5, 6, 7, 22, 23, 176, 177, 8, 136, 13, 133, 17, 18, 131, 132, 141, 142, 24, 25, 152,
             153, 154, 155, 167, 168, 129, 130, 128, 12, 11, 162, 163, 150, 138, 164, 135, 170, 171, 10, 134, 19, 15,
             137, 2, 139, 143, 148, 140 })
        EXPECT_TRUE(codes.contains(code)) << "code " << int(code);
    bool greek = false;
    QByteArray plain;
    for (int a = 1; a <= page.AtomCount(); ++a) {
        const Atom& atom = page.atom(a);
        if (atom.code == Token::Word) {
            const QByteArrayView text = page.atomText(a);
            // \char{3B1} must appear as the escape of U+03B1 at the start of a word.
            greek = greek || text.startsWith(Unicode::EscapeFor(Unicode::CodePointToIndex(0x3B1)));
            plain += Unicode::PlainText(text) + ' ';
        }
        // The link to a named target carries the target's page.
        if (atom.code == Token::LinkToPage) {
            // The 32-bit value after the code byte is the target page: "Anfang 1" lies on page 2.
            EXPECT_EQ(qFromLittleEndian<std::int32_t>(page.atomToken(a).data() + 1), 2);
        }
    }
    EXPECT_TRUE(greek);
    // The escaped braces and backslash reach the text as literal characters.
    EXPECT_TRUE(plain.contains("Klammern { } \\ Ende.")) << plain.constData();
    // A word closed by a command and continued without a blank is one index word.
    EXPECT_EQ(wordNumbers(page, "Haust\xfcr").size(), 1u);

    // Contents: four levels, the hidden entry included, the title page first.
    Inhalt& contents = band.Contents();
    ASSERT_TRUE(contents.Load());
    // Five entries: the hidden "=*" heading counts as an entry.
    ASSERT_EQ(contents.EntryCount(), 5);
    const QStringList titles { QStringLiteral("Erstes Kapitel"), QStringLiteral("Unsichtbar"),
        QStringLiteral("Zweiter Abschnitt"), QStringLiteral("Dritte Ebene"), QStringLiteral("Vierte Ebene") };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(contents.DisplayTitle(i + 1), titles[i]);
    // The contents' last page equals the volume's page count.
    EXPECT_EQ(contents.LastPage(), band.PageCount());
    const auto path = contents.PagePath(band.PageCount());
    EXPECT_EQ(path[0], "Unsichtbar");
    EXPECT_EQ(path[1], "Zweiter Abschnitt");
    EXPECT_EQ(path[2], "Dritte Ebene");
    EXPECT_EQ(path[4], "Vierte Ebene");

    // Register: both groups, on the page of the entries.
    EXPECT_EQ(readFile(built->volume + QStringLiteral("/Data/Lemmata.txt")),
        "Goethe, Johann Wolfgang#A2\r\nWeimar#B2\r\n");
    EXPECT_TRUE(readFile(built->volume + QStringLiteral("/Data/Tessaro.txt"))
                    .contains("[Stichwoerter]\r\nGruppe1=Personen\r\nGruppe2=Orte\r\n"));

    // Full-text index: words on their pages, the index word, the hidden word, the tag region.
    IndexFiles index;
    ASSERT_TRUE(index.Open(band.Folder(), QStringLiteral("Data/Index")));
    // Plain, hidden, index and tag words are all indexed, as is the word joined across \b{...},
    // each on page 2.
    for (const char* word : { "kursiver", "versteckt", "hausbau", "haust\xfcr", "schiller" }) {
        const auto record = index.FindWord(word);
        ASSERT_TRUE(record) << word;
        EXPECT_EQ(index.Pages(*record), std::vector<std::int32_t> { 2 }) << word;
    }
    IDs ids(false);
    ids.LoadRegions(band.Folder(), QStringLiteral("Data/Index"), band.GetTags());
    ASSERT_TRUE(ids.HasRegionFile());
    const std::vector<int> schiller = wordNumbers(page, "Schiller");
    ASSERT_EQ(schiller.size(), 1u);
    // The tag text lies in a region of kind 1, and the italic word outside the tag does not.
    EXPECT_TRUE(ids.FindRegion(1, 2, schiller.front()));
    EXPECT_FALSE(ids.FindRegion(1, 2, wordNumbers(page, "kursiver").front()));

    // Links and sigla.
    EXPECT_EQ(band.LinkIndex()->Lookup("Anfang 1"), 2);
    ASSERT_TRUE(band.Sigla());
    // Siglum HA with book page 12 leads to screen page 2.
    EXPECT_EQ(band.Sigla()->BookPageToScreenPage("HA", 12).screenPage, 2);

    // Pictures: page, texts, resolutions.
    ImageLibrary& images = band.Images();
    ASSERT_TRUE(images.Open());
    const int first = images.Find("bild1");
    ASSERT_GE(first, 0);
    EXPECT_EQ(images.PageOf(first), 2);
    const auto texts = images.TextsOf(first);
    ASSERT_TRUE(texts);
    EXPECT_TRUE(images.HasResolution(first, "bild1", 0));
    EXPECT_TRUE(images.HasResolution(first, "bild1", 1));
    // bild1 is too small to be given resolution 4.
    EXPECT_FALSE(images.HasResolution(first, "bild1", 4));
    const int second = images.Find("BILD2");
    ASSERT_GE(second, 0);
    EXPECT_TRUE(images.HasResolution(second, "bild2", 4)); // larger than the normal view: kept as well

    // HTML store, table, cover.
    ASSERT_TRUE(band.HtmlStore());
    EXPECT_EQ(band.HtmlStore()->ReadHtml("seite1"), "<html><body>Hallo</body></html>");
    EXPECT_EQ(readFile(built->volume + QStringLiteral("/Data/tabelle0.tab")), "Tabelle\r\n");
    // The cover file is named after the volume number, 110.
    const QImage cover(built->volume + QStringLiteral("/Data/Cover110.bmp"));
    EXPECT_FALSE(cover.isNull());
}

// Lays every page of a volume out as the reader does and tells the first page
// that runs into the bottom margin or past the right edge.
int firstPageThatDoesNotFit(const QString& volume)
{
    // Each page is laid out twice, with and without book pages shown, with the reader's geometry
    // and fonts.
    Band band(volume);
    band.LoadInfo();
    band.Open();
    QtTextMetrics metrics;
    const DisplayFonts& fonts = DisplayFonts::Global();
    const PageGeometry g = PageGeometry::Fit(metrics, fonts, PageGeometry::LogicalWidth, PageGeometry::LogicalHeight);
    for (int p = 1; p <= band.PageCount(); ++p) {
        const PageModel model = band.ParsedPage(p);
        for (bool bookPages : { false, true }) {
            LayoutOptions options;
            options.justifiedFormat = band.UsesJustifiedFormat();
            options.showBookPages = bookPages;
            const PageLayout layout = LayoutPage(model, metrics, fonts, g, options);
            for (int a = 1; a <= layout.atomCount(); ++a) {
                const AtomLayout& l = layout.atom(a);
                // Any atom that ends below the bottom margin fails the page.
                if (l.bottom > g.height - g.bottomMargin)
                    return p;
                // Only words are checked against the right edge.
                if (model.atom(a).code == Token::Word && l.screenRight() > g.width)
                    return p;
            }
        }
    }
    // 0 means that every page fits.
    return 0;
}

TEST(VolumeBuilder, EveryPageFitsAndNoWordIsLost)
{
    QTemporaryDir dir;
    // break-level 1 is set in the manifest, and the second-level headings added below break the
    // text.
    QByteArray source = "volume: 111\ntitle: Lange Absätze\nbreak-level: 1\n---\n= Anfang\n\n";
    QByteArray expected;
    // Paragraphs of growing length, one longer than a page, words of many widths.
    for (int paragraph = 0; paragraph < 40; ++paragraph) {
        // A second-level heading goes before paragraphs 8, 17, 26 and 35.
        if (paragraph % 9 == 8)
            source += "== Abschnitt " + QByteArray::number(paragraph) + "\n\n";
        // The longest paragraph, split over pages, is coloured throughout.
        const bool coloured = paragraph == 39;
        if (coloured)
            source += "\\colour{3}{";
        // Paragraph p has 8 + p * p / 2 words, so paragraph 39 has 8 + 760 = 768 and runs over
        // several pages.
        for (int w = 0; w < 8 + paragraph * paragraph / 2; ++w) {
            QByteArray word = "w" + QByteArray::number(paragraph) + "x" + QByteArray::number(w)
                + QByteArray(w % 7, 'm');
            // Now and then a word wider than a line.
            if (w == 5 && paragraph % 10 == 0)
                word += QByteArray(60, '7') + "-w" + QByteArray(40, 'M');
            // Every eleventh word from the fourth on is italic, and every thirteenth ends its line
            // instead of taking a blank.
            source += (w % 11 == 3 ? "\\i{" + word + "}" : word) + (w % 13 == 12 ? "\n" : " ");
            expected += QByteArray(word).replace('-', ' ') + ' '; // the index splits at the hyphen
        }
        source += coloured ? "}\n\n" : "\n\n";
    }
    writeFile(dir.filePath(QStringLiteral("lang.fvs")), source);
    const authoring::BuildResult result
        = authoring::BuildVolume(dir.filePath(QStringLiteral("lang.fvs")), dir.filePath(QStringLiteral("Band")));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.warnings.isEmpty());
    EXPECT_GT(result.pages, 5);
    EXPECT_EQ(firstPageThatDoesNotFit(dir.filePath(QStringLiteral("Band"))), 0);

    // The words of the text, in order, over all pages (headings left out).
    Band band(dir.filePath(QStringLiteral("Band")));
    band.Open();
    QByteArray words;
    QtTextMetrics metrics;
    // This geometry is used only to read each atom's colour.
    const PageGeometry g = PageGeometry::Fit(metrics, DisplayFonts::Global(), 1000, 1463);
    int colouredPages = 0;
    for (int p = 1; p <= band.PageCount(); ++p) {
        const PageModel page = band.ParsedPage(p);
        // A page that continues the coloured paragraph begins in its colour.
        const PageLayout layout = LayoutPage(page, metrics, DisplayFonts::Global(), g, LayoutOptions {});
        for (int a = 1; a <= page.AtomCount(); ++a) {
            if (page.atom(a).code == Token::Word && page.atomText(a).startsWith("w39x")) {
                EXPECT_EQ(layout.atom(a).filterColour, 3) << "page " << p;
            }
        }
        // A page counts when its first atom is a Colour token, which happens where the coloured
        // paragraph begins and on each page that continues it.
        colouredPages += page.AtomCount() > 0 && page.atom(1).code == Token::Colour ? 1 : 0;
        for (int w = 1; w <= page.WordCount(); ++w) {
            const QByteArrayView text = page.wordText(w);
            // Headings start with a capital letter, so only body words, which begin with "w", are
            // collected.
            if (text.startsWith("w"))
                words += text.toByteArray() + ' ';
        }
    }
    EXPECT_EQ(words, expected);
    EXPECT_GE(colouredPages, 2); // where it begins, and where it goes on
}

// Set FOLIANTO_FIT_VOLUMES to volume folders (separated by ":") to check built
// volumes, such as the sample library, by hand.
TEST(VolumeBuilder, GivenVolumesFitTheirPages)
{
    const QString folders = qEnvironmentVariable("FOLIANTO_FIT_VOLUMES");
    if (folders.isEmpty())
        GTEST_SKIP() << "FOLIANTO_FIT_VOLUMES not set";
    // Folder names are split at ":", and empty parts are skipped.
    for (const QString& folder : folders.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        EXPECT_EQ(firstPageThatDoesNotFit(folder), 0) << folder.toStdString();
}

TEST(VolumeBuilder, FaultsOfTheSourceNameTheirLine)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    // Each message is matched as a substring that includes its ":line:" prefix. The case without
    // "---" has no line.
    const Case cases[] = {
        { "volume: 5\ntitle: T\n---\n= A\n\nText \\foo{x}\n", ":6: Unbekannter Befehl: \\foo" },
        { "volume: 5\ntitle: T\n---\n= A\n=== C\n", ":5: Überschrift springt von Ebene 1 auf 3." },
        { "volume: 5\ntitle: T\n---\n== A\n", ":4: Die erste Überschrift muss Ebene 1 haben." },
        { "volume: 5\ntitle: T\n---\n= A\n\n\\b{offen\n", ":6: \\b: } fehlt" },
        { "volume: 5\ntitle: T\n---\n= A\n\n\\bookpage{3}\n", ":6: \\bookpage ohne vorangehendes \\siglum" },
        { "volume: 5\ntitle: T\n---\n= A\n\n\\tag{Nix}{a}\n", ":6: \\tag: unbekannte Art" },
        { "volume: 500\ntitle: T\n---\n", ":1: volume: Zahl von -77 bis 119" },
        { "volume: 5\nfarbe: rot\n---\n", ":2: Unbekannter Schlüssel: farbe" },
        { "volume: 5\ntitle: T\n", "Die Zeile \"---\" nach dem Manifest fehlt." },
        { "volume: 5\ntitle: T\n---\n= A\n\nx", ":6: Befehle zu tief verschachtelt" },
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        QByteArray text = c.text;
        // The trailing "x" is replaced by ten thousand nested \b{ } spans.
        if (text.endsWith("\n\nx")) // spans nested ten thousand deep
            text = text.chopped(1) + QByteArray("\\b{").repeated(10000) + QByteArray("}").repeated(10000) + "\n";
        writeFile(dir.filePath(QStringLiteral("q.fvs")), text);
        const authoring::BuildResult result
            = authoring::BuildVolume(dir.filePath(QStringLiteral("q.fvs")), dir.filePath(QStringLiteral("Band")));
        EXPECT_FALSE(result.ok) << c.text;
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.message))) << result.error.toStdString();
        // A failed build must leave no Text.dki behind.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Band/Data/Text.dki"))));
    }
}

TEST(VolumeBuilder, AFolderThatHoldsNoVolumeIsNotOverwritten)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("q.fvs")), "volume: 5\ntitle: T\n---\n= A\n\nText\n");
    writeFile(dir.filePath(QStringLiteral("Band/eigenes.txt")), "meins");
    // The target holds a file that is not from a build, so the build is refused and the file kept.
    const authoring::BuildResult refused
        = authoring::BuildVolume(dir.filePath(QStringLiteral("q.fvs")), dir.filePath(QStringLiteral("Band")));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("Band/eigenes.txt"))), "meins");
    // An earlier build is replaced.
    QDir(dir.filePath(QStringLiteral("Band"))).removeRecursively();
    ASSERT_TRUE(authoring::BuildVolume(dir.filePath(QStringLiteral("q.fvs")), dir.filePath(QStringLiteral("Band"))).ok);
    // Building again over the builder's own output succeeds.
    EXPECT_TRUE(authoring::BuildVolume(dir.filePath(QStringLiteral("q.fvs")), dir.filePath(QStringLiteral("Band"))).ok);
}

// "sigel.lib" against bytes laid out by hand: header (magic, count, key width
// 14, value shift 18), the names in case-insensitive order, one locator per
// name, the entry arrays sorted by book page.
TEST(SiglaWriter, BytesAsTheFormatLaysThemOut)
{
    // "hb" and "HB" merge into one name without regard to case, and it holds three entries.
    const QByteArray written = authoring::WriteSigelLib({ { "hb", 17, 41 }, { "A", 5, 9 }, { "hb", 3, 40 }, { "HB", 17, 44 } });
    const auto le32 = [](std::uint32_t v) {
        QByteArray b(4, Qt::Uninitialized);
        qToLittleEndian(v, b.data());
        return b;
    };
    // Header: signature, 0, name count 2, 0.
    QByteArray expected = le32(0x001924CC) + le32(0) + le32(2) + le32(0);
    // Key width 14 and value shift 18 as 16-bit values, then zeros up to byte 32.
    expected += QByteArray("\x0e\x00\x12\x00", 4) + QByteArray(12, '\0');
    expected += QByteArray("\x01" "A" "\x02" "hb", 5);
    // Entry arrays start after the header (32 bytes), the names (5 bytes) and two 8-byte locators:
    // 32 + 5 + 16 = 53.
    const std::uint32_t arrays = 32 + 5 + 16;
    // Each locator holds an offset and a count: "A" has 1 entry at 53, "hb" 3 entries at 57.
    expected += le32(arrays) + le32(1) + le32(arrays + 4) + le32(3);
    expected += le32(5u << 18 | 9u);
    // Entries are packed as page << 18 | value and ordered by book page: 3, 17, 17.
    expected += le32(3u << 18 | 40u) + le32(17u << 18 | 41u) + le32(17u << 18 | 44u);
    EXPECT_EQ(written.toHex(), expected.toHex());
    // Book page 1 << 14 = 16384 does not fit the 14-bit key. Value 1 << 18 does not fit below the
    // shift.
    EXPECT_THROW(authoring::WriteSigelLib({ { "A", 1 << 14, 1 } }), std::invalid_argument);
    EXPECT_THROW(authoring::WriteSigelLib({ { "A", 1, 1 << 18 } }), std::invalid_argument);
}

}
}
