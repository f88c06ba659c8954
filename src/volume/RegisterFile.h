#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <optional>

namespace folianto {

// One entry line of a keyword register file "Data/Lemmata.txt".
struct RegisterLine
{
    QByteArray keyword; // leading blanks skipped, trailing blanks kept
    int group = 0;      // "A" is group 0
    int page = 0;
};

// Walks the entries of a register file in file order: every line with a "#"
// is "keyword", one or more "#", the group letter and the page digits;
// characters after the digits start a new line. Entries with page 0, no
// keyword or a group the volume lacks (`groupCount`) are skipped. `visit`
// returns false to stop the walk.
void ForEachRegisterEntry(QByteArrayView file, int groupCount, const std::function<bool(const RegisterLine&)>& visit);

// The plain file questions the volume asks before the keyword register
// itself reads the file: whether it holds any entry at all, and the page of
// a keyword (equal ignoring case; "a b c" is also tried as "b c, a"); 0 when
// there is none.
bool RegisterHasEntry(QByteArrayView file, int groupCount);
int RegisterKeywordPage(QByteArrayView file, int groupCount, QByteArrayView keyword);

}
