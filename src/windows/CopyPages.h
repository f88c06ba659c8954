#pragma once

#include <QStringList>

#include <vector>

namespace folianto {

// The lines of several whole pages as one text: a line ending in "+++" (a word
// running on to the next page) loses the mark and takes the next page's first
// line; a "+++" after the last page is removed.
QStringList JoinPageLines(const std::vector<QStringList>& pages);

// The most pages "Seiten kopieren" copies from the current page on.
int MaxCopyPages(int pageCount, int currentPage);

}
