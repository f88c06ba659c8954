/*
 * Builds a test volume of dictionary pages on disk. WriteDictionaryVolume asks DictionaryEntries
 * for exactly pages times lines-per-page entries and turns each into one line with
 * PageTextBuilder. It closes every page with a page link, then writes all pages into Data/Text.dki
 * under the given root.
 */
#pragma once

#include "authoring/PageTextBuilder.h"
#include "authoring/TextDkiWriter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

namespace folianto::testing {

// A dictionary-like volume for looking at the reading window: headwords in
// bold, the grammar in italics, the translation plain, one entry a line, and
// at the foot of every page a link to the page ten further on. The entries
// come from the German-English dictionary of the system when it is installed
// (from "Haus" on), otherwise from a few built-in ones.
inline QStringList DictionaryEntries(int count)
{
    QStringList entries;
    QFile file(QStringLiteral("/usr/share/trans/de-en"));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        bool started = false;
        while (!file.atEnd() && entries.size() < count) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            // Lines before the first one starting with "Haus {n}" are skipped; from there on every
            // line is considered.
            if (!started && !line.startsWith(QLatin1String("Haus {n}")))
                continue;
            started = true;
            const QStringList sides = line.split(QStringLiteral(" :: "));
            // Keeps only lines with exactly one " :: " and a German first alternative (before '|',
            // then ';') of at most 28 characters. For example, "Haus {n}; Gebäude | …" yields
            // "Haus {n}".
            if (sides.size() != 2 || sides[0].section(QLatin1Char('|'), 0, 0).section(QLatin1Char(';'), 0, 0).size() > 28)
                continue;
            entries << sides[0].section(QLatin1Char('|'), 0, 0).section(QLatin1Char(';'), 0, 0).trimmed() + QLatin1Char('\t')
                    + sides[1].section(QLatin1Char('|'), 0, 0).section(QLatin1Char(';'), 0, 0).trimmed();
        }
    }
    const char* const builtIn[] = { "Haus {n}\thouse", "Hausarbeit {f}\thousework", "Hausaufgabe {f}\thomework",
        "Hausbau {m}\thouse building", "Hausboot {n}\thouseboat", "Hausflur {m}\thallway", "Hausfrau {f}\thousewife",
        "Haushalt {m}\thousehold", "Hausmeister {m}\tcaretaker", "Hausnummer {f}\thouse number" };
    // Tops up to exactly count by cycling through the ten built-in entries. With no file, every
    // entry comes from here.
    for (int i = 0; entries.size() < count; ++i)
        entries << QString::fromUtf8(builtIn[i % 10]);
    return entries;
}

inline bool WriteDictionaryVolume(const QString& root, int pages, int linesPerPage = 24)
{
    // DictionaryEntries always returns exactly this many entries, so the indexing below stays in
    // range.
    const QStringList entries = DictionaryEntries(pages * linesPerPage);
    // Splits "Hausarbeit {f}" into "Hausarbeit", "{f}" and an empty rest; the lazy first group
    // stops before the brace.
    static const QRegularExpression grammar(QStringLiteral("^(.*?)\\s*(\\{[^}]*\\})\\s*(.*)$"));
    std::vector<QByteArray> texts;
    for (int page = 0; page < pages; ++page) {
        authoring::PageTextBuilder builder;
        for (int line = 0; line < linesPerPage; ++line) {
            const QString entry = entries.at(page * linesPerPage + line);
            QString german = entry.section(QLatin1Char('\t'), 0, 0);
            QString english = entry.section(QLatin1Char('\t'), 1);
            QString gram;
            if (const QRegularExpressionMatch m = grammar.match(german); m.hasMatch()) {
                gram = m.captured(2);
                german = (m.captured(1) + QLatin1Char(' ') + m.captured(3)).trimmed();
            }
            // One line each: long entries are shortened.
            const int room = std::max(8, 40 - int(german.size() + gram.size()));
            if (english.size() > room)
                english = english.left(room - 1).trimmed() + QStringLiteral("…");
            builder.Code(6);
            const QStringList words = german.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (int i = 0; i < words.size(); ++i)
                builder.Word(words[i], i + 1 < words.size());
            builder.Code(7);
            if (!gram.isEmpty())
                builder.Blanks(1).Code(4).Word(gram).Code(5);
            const QStringList translation = english.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (!translation.isEmpty())
                builder.Blanks(1);
            for (int i = 0; i < translation.size(); ++i)
                builder.Word(translation[i], i + 1 < translation.size());
            builder.Code(2);
        }
        // Page indices start at 0 and link targets at 1, so this is ten pages on, wrapping around.
        // With 30 pages, page 0 links to 11 and page 25 links to 6.
        const int target = (page + 10) % pages + 1;
        builder.Word(QStringLiteral("»"), true).LinkToPage(target, QStringLiteral("weiter"))
            .Word(QStringLiteral("Seite"), true).Word(QString::number(target)).Code(12).Code(2);
        builder.EndOfPage();
        texts.push_back(builder.text());
    }
    QDir().mkpath(root + QStringLiteral("/Data"));
    return authoring::SaveFile(root + QStringLiteral("/Data/Text.dki"), authoring::WriteTextDki(texts, 4));
}

}
