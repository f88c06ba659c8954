// The server's control file as the update check reads it, and the rows of
// the news window.

#include "update/ControlFile.h"
#include "update/NewsModel.h"
#include "update/QuillonUpdate.h"

#include <QLocale>
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace folianto;

namespace {

// Written the way the server's files are: by hand, with a comment, closing
// tags, an element the program does not know and a few slips.
const QByteArray SampleControlFile = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                     "<!-- Steuerdatei -->\r\n"
                                     "<tessaro>\r\n"
                                     "  <newslist version=\"7\">\r\n"
                                     "    <news headline=\"Neue Bände\" date=\"05.03.2024\" category=\"Bände\"\r\n"
                                     "          url=\"https://www.folianto.de/neu.htm\" brandnew=\"yes\" imageurl=\"https://www.folianto.de/neu.png\"/>\n"
                                     "    <news date=\"06.03.2024\" category=\"Leer\" url=\"https://x.de/\"/>\n"
                                     "    <news headline=\"Wartung\" date=\"7.3.2024\" category=\"Server\" brandnew=\"Yes\"></news>\n"
                                     "    <news headline=\"Ohne Datum\" date=\"2024-03-08\" brandnew=\"yes \"/>\n"
                                     "    <news headline=ungequotet date=\"09.03.2024\"/>\n"
                                     "    <!-- <news headline=\"Auskommentiert\"/> -->\n"
                                     "    <news headline='Leer'/>\n"
                                     "  </newslist>\r\n"
                                     "  <software version=\"400200\"/>\r\n"
                                     "  <redirect url=\"https://download.folianto.de/Folianto400200.htm\"/>\r\n"
                                     "  <unbekannt version=\"99\"/>\r\n"
                                     "</tessaro>\r\n";

// Only the server description is needed here; ParseControlFile takes the bytes directly, so
// nothing is fetched from this address.
UpdateServer testServer()
{
    UpdateServer server;
    server.baseAddress = QStringLiteral("https://www.folianto.de/Tessaro4/");
    server.controlFile = QStringLiteral("TessaroQuillon.xml");
    server.downloadPage = QStringLiteral("https://www.folianto.de/Tessaro4/Download.htm");
    return server;
}

}

// Of the seven news tags, the one without headline is dropped, the unquoted one is skipped, and
// the commented one is not counted. Four remain, in file order.
TEST(ControlFile, ItemsInFileOrderWithTheirAttributes)
{
    const std::optional<ControlFileContent> content = ReadControlFile(SampleControlFile);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->newsVersion, 7);
    EXPECT_EQ(content->softwareVersion, 400200);
    EXPECT_EQ(content->redirectAddress, QStringLiteral("https://download.folianto.de/Folianto400200.htm"));

    // Without headline: dropped; unquoted: the tag is not read at all;
    // commented out: not an element.
    ASSERT_EQ(content->news.size(), 4u);
    const QuillonNews& first = content->news[0];
    EXPECT_EQ(first.headline, QStringLiteral("Neue Bände"));
    EXPECT_EQ(first.dateText, QStringLiteral("05.03.2024"));
    EXPECT_EQ(first.date, QDate(2024, 3, 5));
    EXPECT_EQ(first.category, QStringLiteral("Bände"));
    EXPECT_EQ(first.url, QStringLiteral("https://www.folianto.de/neu.htm"));
    EXPECT_EQ(first.imageUrl, QStringLiteral("https://www.folianto.de/neu.png"));
    EXPECT_TRUE(first.brandNew);

    // The element with a separate closing tag still counts once. Its date without leading zeros
    // parses.
    EXPECT_EQ(content->news[1].headline, QStringLiteral("Wartung"));
    EXPECT_EQ(content->news[1].date, QDate(2024, 3, 7));
    // "Yes" with a capital letter is not brand new.
    EXPECT_FALSE(content->news[1].brandNew) << "only exactly \"yes\" is brand new";

    // The item is kept even though its ISO-style date does not parse. dateText keeps the raw text
    // while date stays invalid. The trailing space in "yes " also leaves brandNew false.
    EXPECT_EQ(content->news[2].headline, QStringLiteral("Ohne Datum"));
    EXPECT_FALSE(content->news[2].date.isValid());
    EXPECT_EQ(content->news[2].dateText, QStringLiteral("2024-03-08"));
    EXPECT_FALSE(content->news[2].brandNew);

    // A value in single quotes is read like one in double quotes. An absent url attribute gives an
    // empty string.
    EXPECT_EQ(content->news[3].headline, QStringLiteral("Leer"));
    EXPECT_TRUE(content->news[3].url.isEmpty());
}

TEST(ControlFile, ValuesAreUtf8OrElseWindows1252)
{
    // Yields an empty string unless exactly one item was read, so a failed parse shows up as a
    // plain mismatch. It also shows that a lone news tag without any enclosing element is enough
    // to count as a control file.
    const auto headline = [](const QByteArray& text) {
        const auto content = ReadControlFile("<news headline=\"" + text + "\"/>");
        return content && content->news.size() == 1 ? content->news[0].headline : QString();
    };
    // Both byte strings are meant as the same headline, the first in UTF-8 and the second in
    // Windows-1252. Each must come out as the same text.
    EXPECT_EQ(headline("B\xc3\xbc\x63her \xe2\x80\x93 neu"), QStringLiteral("Bücher – neu"));
    EXPECT_EQ(headline("B\xfc\x63her \x96 neu"), QStringLiteral("Bücher – neu"));
}

TEST(ControlFile, NumbersAndAbsentElements)
{
    // Unreadable numbers become 0 rather than failing the file. Spaces around digits are accepted,
    // a minus sign is kept, and an element that is absent leaves its number at 0.
    const struct
    {
        QByteArray text;
        int newsVersion;
        int softwareVersion;
    } cases[] = {
        { "<newslist version=\"abc\"><software version=\"12x\"/>", 0, 0 },
        { "<newslist version=\" 12 \"/>", 12, 0 },
        { "<software version=\"-3\"/>", 0, -3 },
        { "<redirect url=\"https://a.de/\"/>", 0, 0 },
        // Closing tags carry nothing.
        { "<newslist version=\"4\"></newslist version=\"9\">", 4, 0 },
    };
    // ASSERT inside the loop stops at the first case that is not read at all, so the number checks
    // never run on a missing result.
    for (const auto& c : cases) {
        const auto content = ReadControlFile(c.text);
        ASSERT_TRUE(content) << c.text.toStdString();
        EXPECT_EQ(content->newsVersion, c.newsVersion) << c.text.toStdString();
        EXPECT_EQ(content->softwareVersion, c.softwareVersion) << c.text.toStdString();
    }
}

TEST(ControlFile, TextWithoutControlElementsIsNoControlFile)
{
    // Empty or blank text, an HTML page, and a tag whose only attribute is unquoted all give no
    // result. So do a closing tag alone and a tag that is never closed.
    for (const QByteArray& text : { QByteArray(), QByteArray("\r\n"),
             QByteArray("<html><head><title>Anmeldung</title></head><body>WLAN</body></html>"),
             QByteArray("<newslist version=7>"), QByteArray("</news>"), QByteArray("<news headline=\"x\"") }) {
        EXPECT_FALSE(ReadControlFile(text)) << text.toStdString();
    }
}

TEST(ControlFile, UpdateAndNewsFlags)
{
    // NewsState is 0 when lastNewsVersion already equals the file's newslist version (7) and 1
    // when it is lower, including 0 for never seen. UpdateAvailable holds only when the own build
    // is below the software version 400200: one less gives true, while equal or one more gives
    // false.
    const struct
    {
        int ownBuild;
        int lastNewsVersion;
        bool updateAvailable;
        int newsState;
    } cases[] = {
        { 400200, 7, false, 0 }, // equal build: no update; news seen
        { 400199, 6, true, 1 },
        { 400201, 0, false, 1 },
    };
    for (const auto& c : cases) {
        QuillonUpdate update(testServer(), QStringLiteral("/tmp/TessaroQuillon.xml"), c.lastNewsVersion, c.ownBuild);
        ASSERT_TRUE(update.ParseControlFile(SampleControlFile));
        EXPECT_EQ(update.UpdateAvailable(), c.updateAvailable) << c.ownBuild;
        EXPECT_EQ(update.NewsState(), c.newsState) << c.lastNewsVersion;
        // Count matches the four items ReadControlFile finds in the same text.
        EXPECT_EQ(update.Count(), 4);
    }
}

TEST(ControlFile, AMalformedFileChangesNothing)
{
    // With last news version 0 and build 400000, the sample makes news new and an update
    // available. Those are the values the failed parse below must leave alone.
    QuillonUpdate update(testServer(), QStringLiteral("/tmp/TessaroQuillon.xml"), 0, 400000);
    ASSERT_TRUE(update.ParseControlFile(SampleControlFile));
    // A state set by the caller after a good parse must also survive a failed one.
    update.SetNewsState(2);
    // An HTML error page is rejected with false instead of emptying the list read before.
    EXPECT_FALSE(update.ParseControlFile("<html>Fehler 500</html>"));
    EXPECT_EQ(update.Count(), 4);
    EXPECT_EQ(update.NewsVersion(), 7);
    EXPECT_TRUE(update.UpdateAvailable());
    EXPECT_EQ(update.NewsState(), 2);
}

TEST(ControlFile, RedirectCountsOnlyWhenItIsHttps)
{
    // DownloadPage is the redirect address only when it starts with https. Otherwise, and when no
    // redirect element exists, it falls back to the configured downloadPage.
    const struct
    {
        QByteArray redirect;
        QString page;
    } cases[] = {
        { "<redirect url=\"https://dl.folianto.de/neu.htm\"/>", QStringLiteral("https://dl.folianto.de/neu.htm") },
        { "<redirect url=\"http://dl.folianto.de/neu.exe\"/>", QStringLiteral("https://www.folianto.de/Tessaro4/Download.htm") },
        { "<redirect url=\"file:///tmp/x.exe\"/>", QStringLiteral("https://www.folianto.de/Tessaro4/Download.htm") },
        { "<software version=\"1\"/>", QStringLiteral("https://www.folianto.de/Tessaro4/Download.htm") },
    };
    for (const auto& c : cases) {
        QuillonUpdate update(testServer(), QStringLiteral("/tmp/TessaroQuillon.xml"), 0, 400000);
        // Each text holds just one known element, enough to count as a control file.
        ASSERT_TRUE(update.ParseControlFile(c.redirect));
        EXPECT_EQ(update.DownloadPage(), c.page) << c.redirect.toStdString();
        // Any other redirect is not kept at all, so nothing shows or offers it.
        EXPECT_EQ(update.RedirectAddress().isEmpty(), c.page.startsWith(QStringLiteral("https://www.folianto.de/")))
            << c.redirect.toStdString();
    }
    // ControlFileAddress joins baseAddress and controlFile. The local copy path passed here plays
    // no part in it.
    QuillonUpdate update(testServer(), QStringLiteral("/home/u/.cache/Folianto/TessaroQuillon.xml"), 0, 400000);
    EXPECT_EQ(update.ControlFileAddress(), QUrl(QStringLiteral("https://www.folianto.de/Tessaro4/TessaroQuillon.xml")));
}

TEST(NewsDates, DayMonthYearWhateverTheLocale)
{
    // Keeps the default locale so it can be restored at the end. The checks use EXPECT, not
    // ASSERT, so the restore always runs even when one fails.
    const QLocale previous;
    // A US locale would read a slash date month first. Setting it shows the parser ignores the
    // locale and accepts only day.month.four-digit year.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct
    {
        QString text;
        QDate date;
    } cases[] = {
        { QStringLiteral("05.03.2024"), QDate(2024, 3, 5) },
        { QStringLiteral("5.3.2024"), QDate(2024, 3, 5) },
        { QStringLiteral(" 31.12.1999 "), QDate(1999, 12, 31) },
        { QStringLiteral("29.02.2024"), QDate(2024, 2, 29) },
        { QStringLiteral("29.02.2023"), QDate() },
        { QStringLiteral("03/05/2024"), QDate() },
        { QStringLiteral("2024-03-05"), QDate() },
        { QStringLiteral("05.03.24"), QDate() },
        { QStringLiteral("05.03.2024 12:00"), QDate() },
        { QString(), QDate() },
    };
    // Leading and trailing spaces are trimmed and leading zeros are optional. Slashes, ISO form,
    // two-digit years, a trailing time and an impossible day such as 29 February in a non-leap
    // year all give an invalid date.
    for (const auto& c : cases)
        EXPECT_EQ(ParseNewsDate(c.text), c.date) << c.text.toStdString();
    QLocale::setDefault(previous);
}

TEST(NewsAddresses, OnlyWebAndMailReachTheDesktop)
{
    // The scheme is matched without regard to case. Only http, https and mailto with something
    // after the scheme count as openable. File paths, other schemes and the empty string do not.
    const struct
    {
        const char* address;
        bool openable;
    } cases[] = {
        { "https://www.folianto.de/neu.htm", true },
        { "HTTP://www.folianto.de/", true },
        { "mailto:info@folianto.de", true },
        { "https://", false },
        { "mailto:", false },
        { "file:///usr/bin/xterm", false },
        { "/usr/bin/xterm", false },
        { "javascript:alert(1)", false },
        { "ftp://ftp.folianto.de/neu.exe", false },
        { "smb://server/share/setup.exe", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOpenableNewsAddress(QString::fromUtf8(c.address)), c.openable) << c.address;
}

TEST(NewsModel, SortsByDateValueAndByText)
{
    // The url is built from the headline, so UrlRole can be checked against a known row later.
    const auto news = [](const char* date, const char* category, const char* headline) {
        QuillonNews item;
        item.dateText = QString::fromUtf8(date);
        item.date = ParseNewsDate(item.dateText);
        item.category = QString::fromUtf8(category);
        item.headline = QString::fromUtf8(headline);
        item.url = QStringLiteral("https://x.de/") + item.headline;
        return item;
    };
    // The items are Zwei (category b), eins (a), Drei (b, empty date) and Vier (a). Vier's text
    // starts with "02" and would sort first as text, though its date is the latest.
    NewsModel model({ news("10.1.2024", "b", "Zwei"), news("9.12.2023", "a", "eins"), news("", "b", "Drei"),
        news("02.02.2024", "a", "Vier") });
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Datum"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Kategorie"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Schlagzeile"));

    const auto headlines = [&model] {
        QStringList list;
        for (int row = 0; row < model.rowCount(); ++row)
            list << model.index(row, NewsModel::HeadlineColumn).data().toString();
        return list;
    };
    // In list order until sorted.
    EXPECT_EQ(headlines(), (QStringList { "Zwei", "eins", "Drei", "Vier" }));
    // By the date value, not its text; no date comes first.
    model.sort(NewsModel::DateColumn, Qt::AscendingOrder);
    // Ascending by date value: the invalid date of Drei comes first, then eins, Zwei and Vier. A
    // text sort would have put Vier first.
    EXPECT_EQ(headlines(), (QStringList { "Drei", "eins", "Zwei", "Vier" }));
    // Descending is the exact reverse here, with the missing date last.
    model.sort(NewsModel::DateColumn, Qt::DescendingOrder);
    EXPECT_EQ(headlines(), (QStringList { "Vier", "Zwei", "eins", "Drei" }));
    // Equal categories keep the list order, in both directions.
    model.sort(NewsModel::CategoryColumn, Qt::AscendingOrder);
    // Category a (eins, Vier) comes before b (Zwei, Drei), each pair in list order.
    EXPECT_EQ(headlines(), (QStringList { "eins", "Vier", "Zwei", "Drei" }));
    model.sort(NewsModel::CategoryColumn, Qt::DescendingOrder);
    // Descending puts b before a but does not reverse the pairs: the sort is stable in both
    // directions.
    EXPECT_EQ(headlines(), (QStringList { "Zwei", "Drei", "eins", "Vier" }));
    // The date column shows dateText as written, without leading zeros added.
    EXPECT_EQ(model.index(0, NewsModel::DateColumn).data().toString(), QStringLiteral("10.1.2024"));
    // UrlRole is answered on column 0, not only on the headline column.
    EXPECT_EQ(model.index(0, 0).data(NewsModel::UrlRole).toString(), QStringLiteral("https://x.de/Zwei"));
}

// The control file comes from the network: every cut and every change of a
// byte to one that matters to the reader must be read without harm.
TEST(ControlFile, DamagedFilesReadWithoutHarm)
{
    const QByteArray original = SampleControlFile;
    // Markup characters, a NUL, a control byte and a high byte: each can change how the reader
    // splits tags and values.
    const char replacements[] = { '\0', '<', '>', '"', '\'', '/', '=', ' ', '\r', '\x01', '\xff' };
    int read = 0;
    // Text that is not read at all is fine. For text that is read, the checks below must hold and
    // the result is counted.
    const auto check = [&read](const QByteArray& text) {
        const auto content = ReadControlFile(text);
        if (!content)
            return;
        ++read;
        // Each item needs an opening news tag of its own in the damaged text. A tag split by
        // damage must never yield more items than there are such tags.
        EXPECT_LE(content->news.size(), static_cast<std::size_t>(text.count("<news ")) + text.count("<news/"));
        for (const QuillonNews& item : content->news)
            EXPECT_FALSE(item.headline.isEmpty());
    };
    // Every prefix from the empty text to the whole file, as a download cut off at any byte would
    // give.
    for (qsizetype length = 0; length <= original.size(); ++length)
        check(original.left(length));
    // Then every byte position with each of the eleven replacements, one change at a time.
    for (qsizetype at = 0; at < original.size(); ++at) {
        for (const char replacement : replacements) {
            QByteArray changed = original;
            changed[at] = replacement;
            check(changed);
        }
    }
    // Most damaged variants must still be read, so the item checks in `check` really run and do
    // not pass merely because everything was rejected.
    EXPECT_GT(read, 1000);
}
