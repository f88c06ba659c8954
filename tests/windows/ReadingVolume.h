#pragma once

#include "authoring/PageTextBuilder.h"
#include "authoring/TextDkiWriter.h"

#include <QDir>
#include <QString>

#include <vector>

namespace folianto::testing {

// A small volume for the reading window: `pages` screen pages of a few words
// each ("Seite" and the page number); page 1 holds a link to page 5 and a
// link to the file "Bild.jpg"; page 2 a Greek passage.
inline bool WriteReadingVolume(const QString& root, int pages)
{
    std::vector<QByteArray> texts;
    for (int page = 1; page <= pages; ++page) {
        authoring::PageTextBuilder builder;
        builder.Word(QStringLiteral("Seite"), true).Word(QString::number(page));
        if (page == 1) {
            builder.Code(2).LinkToPage(5, QStringLiteral("Ziel")).Word(QStringLiteral("Verweis")).Code(12);
            builder.Code(2).CodeText(11, QStringLiteral("Bild.jpg")).Word(QStringLiteral("Bild")).Code(12);
        }
        if (page == 2) // a Greek passage in transliteration
            builder.Code(2).Word(QStringLiteral("Griechisch:"), true).Code(24).Word(QStringLiteral("lo/gos")).Code(25);
        for (int line = 0; line < 20; ++line)
            builder.Code(2).Word(QStringLiteral("Zeile"), true).Word(QStringLiteral("mit"), true).Word(QStringLiteral("Text"));
        builder.EndOfPage();
        texts.push_back(builder.text());
    }
    QDir().mkpath(root + QStringLiteral("/Data"));
    return authoring::SaveFile(root + QStringLiteral("/Data/Text.dki"), authoring::WriteTextDki(texts, 4));
}

}
