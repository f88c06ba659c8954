/*
 * Checks the manual's HTML pages in the source tree against the program's help contexts. Each
 * context must have a unique name that maps back to it, and a page and anchor that exist. Regex
 * helpers collect the anchors and the href/src references of a page. The tests follow those to
 * check links, outside addresses, the table of contents and XML well-formedness. readPage returns
 * an empty string for a missing file, and the tests treat that as a failure.
 */
#include "app/HelpTopics.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace folianto;

namespace {

// The manual as it lies in the source tree; the program carries the same
// files as resources (checked by the help window's test).
QString manualFolder()
{
    // The fixtures macro must expand to a string literal so the two literals join. cleanPath then
    // removes the two ".." steps.
    return QDir::cleanPath(QStringLiteral(FOLIANTO_FIXTURES "/../../docs/manual"));
}

QString readPage(const QString& name)
{
    QFile file(manualFolder() + QLatin1Char('/') + name);
    // An unreadable page yields an empty string, which callers test as "missing".
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QStringList pageNames()
{
    // Only files matching *.html, sorted by name, so failure messages come in a stable order.
    return QDir(manualFolder()).entryList({ QStringLiteral("*.html") }, QDir::Files, QDir::Name);
}

// The targets a page may jump to inside itself or from elsewhere.
QSet<QString> anchorsOf(const QString& html)
{
    QSet<QString> anchors;
    // Matches an id attribute preceded by whitespace, or a name attribute inside an <a> tag, and
    // captures the value. For example, <h2 id="x"> yields x, while data-id="y" is not matched
    // because "-" is not whitespace.
    static const QRegularExpression id(QStringLiteral(R"re((?:\sid|<a\s[^>]*name)="([^"]*)")re"));
    for (const auto& match : id.globalMatch(html))
        anchors.insert(match.captured(1));
    return anchors;
}

// One attribute as found in the page: its kind ("href" or "src") and its value exactly as written.
struct Reference
{
    QString attribute;
    QString value;
};

QList<Reference> referencesOf(const QString& html)
{
    QList<Reference> references;
    // Only double-quoted values preceded by whitespace are found; single-quoted attributes are not
    // seen.
    static const QRegularExpression attribute(QStringLiteral(R"re(\s(href|src)="([^"]*)")re"));
    for (const auto& match : attribute.globalMatch(html))
        references.append({ match.captured(1), match.captured(2) });
    return references;
}

}

TEST(HelpTopics, EveryContextHasItsOwnNameAndAPageOfTheManual)
{
    QSet<QString> names;
    for (const HelpContext context : AllHelpContexts()) {
        const QString name = HelpContextName(context);
        // A repeated name would make the name-to-context mapping ambiguous, so every name must be
        // new.
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        names.insert(name);
        EXPECT_EQ(HelpContextFromName(name), context) << name.toStdString();

        const QString page = HelpPage(context);
        // For "suche.html#x" the file part is "suche.html" and the anchor is "x". Without a '#'
        // the anchor is empty and only the file is checked.
        const QString file = page.section(QLatin1Char('#'), 0, 0);
        const QString anchor = page.section(QLatin1Char('#'), 1);
        const QString html = readPage(file);
        ASSERT_FALSE(html.isEmpty()) << name.toStdString() << " -> " << page.toStdString();
        if (!anchor.isEmpty()) {
            EXPECT_TRUE(anchorsOf(html).contains(anchor)) << name.toStdString() << " -> " << page.toStdString();
        }
        // The URL is the resource prefix followed by exactly the page string checked above.
        EXPECT_EQ(HelpUrl(context).toString(), QStringLiteral("qrc:/manual/") + page);
    }
    // An unknown name maps to no context rather than to a default.
    EXPECT_EQ(HelpContextFromName(QStringLiteral("gibt-es-nicht")), std::nullopt);
    EXPECT_EQ(HelpPage(HelpContext::TableOfContents), QStringLiteral("index.html"));
    EXPECT_EQ(HelpPage(HelpContext::SearchPanel), QStringLiteral("suche.html"));
}

TEST(HelpTopics, EveryLinkOfTheManualResolvesAndNothingComesFromOutside)
{
    const QStringList pages = pageNames();
    // Fewer than two pages means the folder is wrong; every later loop would then pass without
    // checking anything.
    ASSERT_GE(pages.size(), 2) << manualFolder().toStdString();
    QHash<QString, QSet<QString>> anchors;
    for (const QString& page : pages)
        anchors.insert(page, anchorsOf(readPage(page)));

    for (const QString& page : pages) {
        const QString html = readPage(page);
        const std::string where = page.toStdString();
        EXPECT_FALSE(html.contains(QLatin1String("<script"), Qt::CaseInsensitive)) << where;
        EXPECT_FALSE(html.contains(QLatin1String("http:"), Qt::CaseInsensitive)) << where << ": web links use https";
        for (const Reference& reference : referencesOf(html)) {
            const std::string what = where + ": " + reference.value.toStdString();
            const QUrl url(reference.value);
            // Relative links have no scheme; any scheme means an address outside the manual.
            if (!url.scheme().isEmpty()) {
                // Only links the user follows may leave the manual, and only
                // through the browser: pictures and styles are our own files.
                EXPECT_EQ(reference.attribute, QStringLiteral("href")) << what;
                EXPECT_TRUE(url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("mailto")) << what;
                continue;
            }
            const QString file = reference.value.section(QLatin1Char('#'), 0, 0);
            const QString anchor = reference.value.section(QLatin1Char('#'), 1);
            // A bare "#x" points into the same page. Otherwise cleanPath turns "a/../b.html" into
            // "b.html", so the name matches the keys of anchors.
            const QString target = file.isEmpty() ? page : QDir::cleanPath(file);
            // A path that still starts with ".." after cleaning leaves the manual folder.
            EXPECT_FALSE(target.startsWith(QLatin1String(".."))) << what;
            EXPECT_TRUE(QFile::exists(manualFolder() + QLatin1Char('/') + target)) << what;
            if (!anchor.isEmpty()) {
                // An unknown target yields an empty set from value(), so its anchors fail the
                // check.
                EXPECT_TRUE(anchors.value(target).contains(anchor)) << what;
            }
        }
    }
}

TEST(HelpTopics, TheTableOfContentsReachesEveryPageAndEveryPageIsWellFormed)
{
    const QString index = readPage(QStringLiteral("index.html"));
    QSet<QString> linked;
    for (const Reference& reference : referencesOf(index))
        linked.insert(reference.value.section(QLatin1Char('#'), 0, 0));
    for (const QString& page : pageNames()) {
        if (page != QLatin1String("index.html")) {
            EXPECT_TRUE(linked.contains(page)) << page.toStdString() << " is missing from index.html";
        }

        // Closed elements and no named entities beyond XML's own: the viewer
        // of the program and any browser then see the same structure.
        QXmlStreamReader xml(readPage(page));
        QString title;
        // On a parse error atEnd() turns true, so the loop ends and hasError() reports the error
        // afterwards.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("title"))
                title = xml.readElementText();
        }
        EXPECT_FALSE(xml.hasError()) << page.toStdString() << ": " << xml.errorString().toStdString() << " at line "
                                     << xml.lineNumber();
        // Every page needs a non-empty title element.
        EXPECT_FALSE(title.isEmpty()) << page.toStdString();
    }
}

TEST(HelpTopics, APanelOfTheVolumeWindowLeadsToItsOwnPage)
{
    // Panel numbers 0 to 8 map to their own pages. -1 and 9 lie outside that range and fall back
    // to seiten.html.
    const struct {
        int panel;
        const char* page;
    } cases[] = {
        { 0, "inhalt.html" }, { 1, "register.html" }, { 2, "tabellen.html" }, { 3, "bilder.html" },
        { 4, "suche.html" }, { 5, "markierungen.html" }, { 6, "notizen.html" }, { 7, "seiten.html" },
        { 8, "themen.html" }, { -1, "seiten.html" }, { 9, "seiten.html" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(HelpPage(HelpContextOfVolumePanel(c.panel)), QString::fromLatin1(c.page)) << c.panel;
}
