#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace folianto {

// The contents path of a page: the level-1 to level-4 titles and the deepest title.
struct ContentsPath
{
    QString L1, L2, L3, L4, D;
};

QString UpToComma(const QString& text);
// Author in L1, title in L3, as stored passages take them.
void AdjustPath(ContentsPath& path);
QString HeaderText(int page, const ContentsPath& path);
QString AuthorPrefix(const QString& l1);

// Where the copied text lies in the printed edition.
struct CitationPlace
{
    QString siglum;
    QString sourceLabel; // the label's text, empty for none
    int bookPage = 0;
};

struct CitationInput
{
    ContentsPath path; // unadjusted
    QString volumeTitle;
    int page = 0;
    bool wholePage = true;
    // Whole page: the place before atom 100; marked text: at its first and last atom.
    CitationPlace first;
    CitationPlace last;
};

// The bracketed citation that ends copied text.
QString BuildCitation(const CitationInput& input);

}
