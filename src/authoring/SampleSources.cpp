/*
 * Converts two plain-text collections into volume sources in the compiler's markup. One is a
 * quotation file whose entries are separated by "%" lines; the other is a dictionary of "German ::
 * English" lines. Quotations are grouped by author, ordered by an ASCII sort key of the
 * surname-first name, and written under letter headings, with a PNG bar chart and an HTML page
 * written next to the source. Dictionary entries are ordered by their headword's key under letter
 * and two-letter headings. All files are written through QSaveFile, so a failed write leaves any
 * earlier file in place.
 */
#include "authoring/SampleSources.h"

#include "app/Cp1252.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace folianto::authoring {

namespace {

// Backslash and braces are the markup's special characters and get a backslash before them; tabs
// become blanks.
QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}')
            out += u'\\';
        out += c == u'\t' ? QChar(u' ') : c;
    }
    return out;
}

// A sort key in the spirit of the register order: letters without case and
// accents, digits, nothing else.
QString sortKey(QStringView text)
{
    // Each character is decomposed and only its base kept, and only if that base is an ASCII
    // letter or digit. For example, "Abélard, Pierre" gives "abelardpierre".
    QString key;
    key.reserve(text.size());
    for (QChar c : text) {
        if (c == u'ß') {
            key += QStringLiteral("ss");
            continue;
        }
        const QString base = QString(c).normalized(QString::NormalizationForm_D);
        const QChar first = base.isEmpty() ? c : base[0];
        if (first.isLetterOrNumber() && first.unicode() < 128)
            key += first.toLower();
    }
    return key;
}

// The file is read as UTF-8 and split on LF only.
bool readLines(const QString& path, QStringList& lines, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Quelle nicht lesbar: %1").arg(path);
        return false;
    }
    lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    return true;
}

// The text is written as UTF-8.
bool writeText(const QString& path, const QString& text, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("Datei nicht schreibbar: %1").arg(path);
        return false;
    }
    return true;
}

struct Quotation
{
    QString text;
    QString author; // as written
    QString extra;  // what follows the name: work, years
};

struct Author
{
    QString name;    // "Pierre Abélard"
    QString listed;  // "Abélard, Pierre"
    QString key;
    std::vector<Quotation> quotations;
};


// "Heinz von Förster - Wissen und Gewissen. 1993" -> the name "Heinz von
// Förster" and the rest: the name ends at a bracket, comma or dash, or at the
// first word in lower case that is no particle of a name, or at a number.
std::pair<QString, QString> splitAuthor(const QString& author)
{
    static const QStringList particles { QStringLiteral("von"), QStringLiteral("van"), QStringLiteral("de"),
        QStringLiteral("der"), QStringLiteral("den"), QStringLiteral("zu"), QStringLiteral("la"), QStringLiteral("le"),
        QStringLiteral("di"), QStringLiteral("da"), QStringLiteral("du"), QStringLiteral("del"), QStringLiteral("y"),
        QStringLiteral("al"), QStringLiteral("ibn"), QStringLiteral("bin") };
    // The name part ends at the earliest separator that does not stand at position 0.
    qsizetype cut = author.size();
    for (const QString& sep : { QStringLiteral(" ("), QStringLiteral(", "), QStringLiteral(" - "), QStringLiteral(": ") }) {
        const qsizetype at = author.indexOf(sep);
        if (at > 0)
            cut = std::min(cut, at);
    }
    const QStringList words = author.left(cut).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList name;
    // The first word is always taken. A later word ends the name if it starts with a digit, or if
    // it starts in lower case and is not a particle. For example, "Goethe über die Liebe" gives
    // the name "Goethe" and the rest "über die Liebe".
    for (const QString& word : words) {
        const QChar first = word[0];
        if (!name.isEmpty() && (first.isDigit() || (first.isLower() && !particles.contains(word))))
            break;
        name.append(word);
    }
    const QString joined = name.join(QLatin1Char(' '));
    // The rest starts after the first occurrence of the name; leading commas, dashes and colons
    // are then stripped one at a time.
    QString rest = author.mid(author.indexOf(joined) + joined.size()).trimmed();
    while (rest.startsWith(QLatin1Char(',')) || rest.startsWith(QLatin1Char('-')) || rest.startsWith(QLatin1Char(':')))
        rest = rest.mid(1).trimmed();
    return { joined, rest };
}

// The surname first: the last word of the name that is no particle.
QString listedName(const QString& name)
{
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2)
        return name;
    // Trailing words in lower case are passed over. "Heinz von Förster" gives last = 2, so the
    // result is "Förster, Heinz von". A single word, or a name whose later words are all in lower
    // case, is returned unchanged.
    qsizetype last = words.size() - 1;
    while (last > 0 && words[last][0].isLower())
        --last;
    // "Plinius der Ältere": an epithet, not a surname.
    if (last == 0 || words[last - 1] == QLatin1String("der") || words[last - 1] == QLatin1String("die"))
        return name;
    return words.mid(last).join(QLatin1Char(' ')) + QStringLiteral(", ") + words.mid(0, last).join(QLatin1Char(' '));
}

// "#" separates keyword and page in the register file.
QString registerKeyword(QString text)
{
    // Removes every "#" and the surrounding blanks; the result may be empty.
    return text.remove(QLatin1Char('#')).trimmed();
}

// An empty key files under "#", a key starting with a digit under "0–9", and any other key under
// its upper-cased first character, which sortKey makes ASCII.
QString initialOf(const QString& key)
{
    if (key.isEmpty())
        return QStringLiteral("#");
    return key[0].isDigit() ? QStringLiteral("0–9") : QString(key[0].toUpper());
}

bool writeBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("Datei nicht schreibbar: %1").arg(path);
        return false;
    }
    return true;
}

// The chart of the collection: quotations per initial of the author's
// surname, one bar per initial, with the counts above the bars.
QImage quotationChart(const std::vector<std::pair<QString, int>>& perInitial)
{
    constexpr int Width = 1200;
    constexpr int Height = 700;
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(QColor(0xFB, 0xF7, 0xEE));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(34);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x3A, 0x2A, 0x20));
    painter.drawText(QRect(0, 20, Width, 50), Qt::AlignCenter, QStringLiteral("Zitate nach dem Anfangsbuchstaben des Autors"));
    // Starting at 1 keeps the division below defined when every count is 0.
    int largest = 1;
    for (const auto& [initial, count] : perInitial)
        largest = std::max(largest, count);
    const int left = 60;
    const int right = Width - 40;
    const int top = 120;
    const int baseLine = Height - 80;
    // At least one column, so an empty list does not divide by zero.
    const int columns = std::max<int>(1, static_cast<int>(perInitial.size()));
    const double slot = double(right - left) / columns;
    painter.setPen(QPen(QColor(0x3A, 0x2A, 0x20), 2));
    painter.drawLine(left, baseLine, right, baseLine);
    font.setBold(false);
    // Narrow slots get smaller labels.
    font.setPixelSize(slot > 40 ? 22 : 16);
    painter.setFont(font);
    for (int i = 0; i < static_cast<int>(perInitial.size()); ++i) {
        const auto& [initial, count] = perInitial[static_cast<std::size_t>(i)];
        // The largest count fills the whole height from the base line to the top. With a span of
        // 500 (baseLine 620, top 120), a count of 30 against a largest count of 60 gives a bar of
        // 250.
        const int barHeight = (baseLine - top) * count / largest;
        const QRectF bar(left + slot * i + slot * 0.15, baseLine - barHeight, slot * 0.7, barHeight);
        painter.fillRect(bar, QColor(0x7A, 0x1F, 0x1F));
        painter.setPen(QColor(0x3A, 0x2A, 0x20));
        painter.drawText(QRectF(left + slot * i, baseLine + 8, slot, 30), Qt::AlignCenter, initial);
        // The count above the bar uses a smaller size, and the label size is restored after it for
        // the next bar.
        font.setPixelSize(slot > 40 ? 16 : 11);
        painter.setFont(font);
        painter.drawText(QRectF(left + slot * i - 10, bar.top() - 26, slot + 20, 24), Qt::AlignCenter,
            QString::number(count));
        font.setPixelSize(slot > 40 ? 22 : 16);
        painter.setFont(font);
    }
    return image;
}

// A register link of an HTML page: "file:///reg_", the keyword with blanks
// as "_" and every byte of its UTF-8 form that is not a plain letter, digit
// or comma percent-encoded.
QString registerLink(const QString& keyword)
{
    QString link = QStringLiteral("file:///reg_");
    for (const char c : keyword.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ')
            link += QLatin1Char('_');
        else if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == ',')
            link += QLatin1Char(c);
        else
            link += QStringLiteral("%%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    return link;
}

QString htmlText(const QString& text)
{
    return text.toHtmlEscaped();
}

}

QString MarkupEscaped(QStringView text)
{
    return escaped(text);
}

QString SampleSortKey(QStringView text)
{
    return sortKey(text);
}

QString SurnameFirst(const QString& name)
{
    return listedName(name);
}

QString InitialOfKey(const QString& key)
{
    return initialOf(key);
}

bool WriteSampleText(const QString& path, const QString& text, QString* error)
{
    return writeText(path, text, error);
}

bool ConvertQuotations(const QString& fortuneFile, const QString& sourceFile, QString* error)
{
    QStringList lines;
    if (!readLines(fortuneFile, lines, error))
        return false;
    // Group 2 is the author after a dash of one to three characters. Group 1 is any text before a
    // tab on the same line.
    static const QRegularExpression authorLine(QStringLiteral("^(.*?)(?:^|\\t)\\s*-{1,3}\\s*(\\S.*)$"));
    std::map<QString, Author> authors; // by name
    QStringList entry;
    // Turns the collected lines into one quotation: trailing blank lines are dropped, and the
    // remaining lines are trimmed and joined with single blanks.
    const auto finish = [&] {
        while (!entry.isEmpty() && entry.last().trimmed().isEmpty())
            entry.removeLast();
        if (entry.isEmpty())
            return;
        Quotation q;
        const QRegularExpressionMatch m = authorLine.match(entry.last());
        // A dash line names an author only if it is indented or has text and a tab before the
        // dash. An unindented line that merely starts with a dash stays part of the quotation.
        const bool hasAuthor = m.hasMatch() && (entry.last().startsWith(QLatin1Char(' ')) || entry.last().startsWith(QLatin1Char('\t')) || !m.captured(1).isEmpty());
        if (hasAuthor) {
            const QString before = m.captured(1).trimmed();
            entry.removeLast();
            // Text before the tab stays as the last line of the quotation.
            if (!before.isEmpty())
                entry.append(before);
            q.author = m.captured(2).trimmed();
        }
        for (const QString& line : entry)
            q.text += (q.text.isEmpty() ? QString() : QStringLiteral(" ")) + line.trimmed();
        entry.clear();
        if (q.text.isEmpty())
            return;
        const auto [name0, extra] = splitAuthor(q.author);
        QString name = name0;
        q.extra = extra;
        // Quotations without an author are all filed under "Unbekannt", which is listed as it is.
        if (name.isEmpty())
            name = QStringLiteral("Unbekannt");
        // Authors are keyed by name, so an author's first quotation fills in the listed name and
        // sort key.
        Author& a = authors[name];
        if (a.name.isEmpty()) {
            a.name = name;
            a.listed = name == QLatin1String("Unbekannt") ? name : listedName(name);
            a.key = sortKey(a.listed);
        }
        q.author = name;
        a.quotations.push_back(std::move(q));
    };
    // Each "%" line ends an entry; the call after the loop ends the last one.
    for (const QString& line : lines) {
        if (line.trimmed() == QLatin1String("%"))
            finish();
        else
            entry.append(line);
    }
    finish();

    std::vector<const Author*> order;
    for (const auto& [name, author] : authors)
        order.push_back(&author);
    // The stable sort keeps the map's name order among authors with equal keys.
    std::stable_sort(order.begin(), order.end(), [](const Author* a, const Author* b) { return a->key < b->key; });

    // The section about the collection: its numbers, the chart and the HTML page.
    std::vector<std::pair<QString, int>> perInitial;
    std::size_t quotations = 0;
    const Author* mostQuoted = nullptr;
    // Because `order` is sorted by key, authors with the same initial are adjacent, and one pass
    // counts them.
    for (const Author* a : order) {
        const QString initial = initialOf(a->key);
        if (perInitial.empty() || perInitial.back().first != initial)
            perInitial.emplace_back(initial, 0);
        perInitial.back().second += static_cast<int>(a->quotations.size());
        quotations += a->quotations.size();
        // "Unbekannt" is never chosen. With a tie, the earlier author in `order` stays, because
        // the comparison is strict.
        if (a->name != QLatin1String("Unbekannt") && (!mostQuoted || a->quotations.size() > mostQuoted->quotations.size()))
            mostQuoted = a;
    }
    const QString folder = QFileInfo(sourceFile).absolutePath() + QLatin1Char('/');
    QByteArray chart;
    {
        // The chart is written as PNG into `chart` through a buffer that lives only in this scope.
        QBuffer buffer(&chart);
        buffer.open(QIODevice::WriteOnly);
        quotationChart(perInitial).save(&buffer, "PNG");
    }
    if (!writeBytes(folder + QStringLiteral("zitate.png"), chart, error))
        return false;
    const QString counts = QStringLiteral("%1 Zitate von %2 Autoren").arg(quotations).arg(authors.size());
    QString page = QStringLiteral("<html><head><title>Über diese Sammlung</title></head><body>\n"
                                  "<h1>Deutsche Zitate</h1>\n"
                                  "<p>Die Sammlung enthält %1 aus der Zitatensammlung des Debian-Pakets\n"
                                  "<a href=\"https://tracker.debian.org/pkg/fortunes-de\">fortunes-de</a>.\n"
                                  "Jedes Zitat steht bei seinem Autor; die Autoren sind nach dem Anfangsbuchstaben\n"
                                  "ihres Nachnamens geordnet und im Register verzeichnet.</p>\n"
                                  "<p><img src=\"/wiki_de/images/zitate\" width=\"600\"></p>\n"
                                  "<p><i>Zitate je Anfangsbuchstabe</i></p>\n")
                       .arg(htmlText(counts));
    if (mostQuoted) {
        // The link uses the same keyword as the author's \entry written below, so it leads to that
        // register entry.
        page += QStringLiteral("<p>Am häufigsten zitiert wird <a href=\"%1\">%2</a> mit %3 Zitaten.</p>\n")
                    .arg(registerLink(registerKeyword(mostQuoted->listed)), htmlText(mostQuoted->name))
                    .arg(mostQuoted->quotations.size());
    }
    page += QStringLiteral("</body></html>\n");
    // The HTML page is stored as Windows-1252.
    if (!writeBytes(folder + QStringLiteral("zitate.htm"), ToCp1252(page), error))
        return false;

    QString out;
    // The "---" line ends the header of the source.
    out += QStringLiteral("# Aus fortunes-de (zitate), erzeugt von folianto-build --zitate\n"
                          "volume: 101\nedition: 1\ntitle: Deutsche Zitate\n"
                          "mark1: Buchstabe\nmark2: Autor\n"
                          "tag: Autor\ntag: Zitat\ngroup: Autoren\nbreak-level: 1\ncover-colour: #7A1F1F\n"
                          "image: zitate | zitate.png | Zitate je Anfangsbuchstabe | Die Zahl der Zitate der Sammlung "
                          "nach dem Anfangsbuchstaben des Autors\n"
                          "html: zitate.htm | zitate.htm\n---\n");
    out += QStringLiteral("= Über diese Sammlung\n\n"
                          "Die Sammlung enthält %1. Jedes Zitat steht bei seinem Autor, die Autoren folgen "
                          "dem Anfangsbuchstaben ihres Nachnamens.\n\n"
                          "\\picture{zitate}{900}{525}\n\n"
                          "\\center{\\i{Zitate je Anfangsbuchstabe}}\n\n"
                          "Mehr zur Herkunft der Zitate: \\url{zitate.htm}{Über diese Sammlung}.\n\n")
               .arg(escaped(counts));
    QString letter;
    for (const Author* a : order) {
        const QString initial = initialOf(a->key);
        if (initial != letter) {
            letter = initial;
            out += QStringLiteral("= %1\n\n").arg(escaped(letter));
        }
        // Each author gets a second-level heading and a register entry under its surname-first
        // name.
        out += QStringLiteral("== %1 \\entry{%2}\n\n").arg(escaped(a->listed), escaped(registerKeyword(a->listed)));
        for (const Quotation& q : a->quotations) {
            // One paragraph: a quotation never leaves its author line to the next page.
            out += QStringLiteral("\\tag{Zitat}{%1}\\br\n").arg(escaped(q.text));
            QString line = QStringLiteral("\\right{– \\tag{Autor}{\\i{%1}}").arg(escaped(q.author));
            if (!q.extra.isEmpty())
                line += QStringLiteral(", ") + escaped(q.extra);
            // \gap ends each quotation's paragraph.
            out += line + QStringLiteral("}\\gap\n\n");
        }
    }
    return writeText(sourceFile, out, error);
}

namespace {

// Keeps the part before "; ", removes annotations in braces, brackets, parentheses or angle
// brackets, and collapses the blanks. For example, "Haus {n}; Gebäude" gives "Haus".
QString headwordOf(QString part)
{
    const qsizetype semicolon = part.indexOf(QStringLiteral("; "));
    if (semicolon > 0)
        part = part.left(semicolon);
    static const QRegularExpression annotations(QStringLiteral("\\{[^}]*\\}|\\[[^\\]]*\\]|\\([^)]*\\)|<[^>]*>"));
    part.remove(annotations);
    return part.simplified();
}

struct DictionaryEntry
{
    QString key;
    QString headword;
    QStringList german;
    QStringList english;
};

}

bool ConvertDictionary(const QString& dictionaryFile, const QString& sourceFile, QString* error)
{
    QStringList lines;
    if (!readLines(dictionaryFile, lines, error))
        return false;
    std::vector<DictionaryEntry> entries;
    entries.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString& line : lines) {
        // Comment lines, lines without " :: " after their start, and headwords whose key comes out
        // empty are all skipped.
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype sep = line.indexOf(QStringLiteral(" :: "));
        if (sep <= 0)
            continue;
        DictionaryEntry e;
        // Both sides list their alternatives separated by " | ", matched by position.
        e.german = line.left(sep).split(QStringLiteral(" | "));
        e.english = line.mid(sep + 4).split(QStringLiteral(" | "));
        e.headword = headwordOf(e.german.first());
        e.key = sortKey(e.headword);
        if (e.key.isEmpty())
            continue;
        entries.push_back(std::move(e));
    }
    std::stable_sort(entries.begin(), entries.end(),
        [](const DictionaryEntry& a, const DictionaryEntry& b) { return a.key < b.key; });

    QString out;
    out.reserve(static_cast<qsizetype>(entries.size()) * 160);
    out += QStringLiteral("# Aus trans-de-en, erzeugt von folianto-build --woerterbuch\n"
                          "volume: 102\nedition: 1\ntitle: Wörterbuch Deutsch–Englisch\n"
                          "mark1: Buchstabe\nmark2: Abschnitt\n"
                          "tag: Deutsch\ntag: Englisch\ngroup: Stichwörter\nbreak-level: 1\ncover-colour: #1F4E79\n---\n");
    QString letter, pair;
    for (const DictionaryEntry& e : entries) {
        const QString initial = initialOf(e.key);
        if (initial != letter) {
            letter = initial;
            // Clearing `pair` makes the first subheading appear again after every letter heading.
            pair.clear();
            out += QStringLiteral("= %1\n\n").arg(escaped(letter));
        }
        const QString twoLetters = e.key.left(2);
        // Each new pair of key letters gets a subheading, for example "Ha" for the key "haus".
        // Keys starting with a digit share the single subheading "0–9".
        const QString thisPair = e.key[0].isDigit() ? initial : (twoLetters.left(1).toUpper() + twoLetters.mid(1));
        if (thisPair != pair) {
            pair = thisPair;
            out += QStringLiteral("==* %1\n").arg(escaped(pair));
        }
        const QString keyword = registerKeyword(e.headword);
        if (!keyword.isEmpty())
            out += QStringLiteral("\\entry{%1}").arg(escaped(keyword));
        // When the counts match, each German alternative is paired with its English one, the first
        // in bold. Otherwise each side is written as one joined whole.
        if (e.german.size() == e.english.size()) {
            for (qsizetype i = 0; i < e.german.size(); ++i) {
                if (i > 0)
                    out += QStringLiteral(" | ");
                const QString de = escaped(e.german[i].trimmed());
                out += i == 0 ? QStringLiteral("\\tag{Deutsch}{\\b{%1}}").arg(de) : QStringLiteral("\\tag{Deutsch}{%1}").arg(de);
                out += QStringLiteral(" – \\tag{Englisch}{\\i{%1}}").arg(escaped(e.english[i].trimmed()));
            }
        } else {
            out += QStringLiteral("\\tag{Deutsch}{\\b{%1}}").arg(escaped(e.german.join(QStringLiteral(" | "))));
            out += QStringLiteral(" – \\tag{Englisch}{\\i{%1}}").arg(escaped(e.english.join(QStringLiteral(" | "))));
        }
        out += QStringLiteral("\n\n");
    }
    return writeText(sourceFile, out, error);
}

}
