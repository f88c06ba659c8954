#include "search/GlobMatch.h"

namespace folianto {

// Only the most recent "*" is ever retried: if the rest after a later star
// cannot match from some position, it cannot match from any later one either,
// so the match runs in (word x pattern) steps instead of exponential time.
bool GlobMatch(QByteArrayView word, QByteArrayView pattern)
{
    if (pattern.isEmpty())
        return true;
    qsizetype w = 0;
    qsizetype p = 0;
    qsizetype starPattern = -1; // position after the last "*" seen
    qsizetype starWord = 0;     // where that star's current try resumes
    while (w < word.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = ++p;
            starWord = w;
            if (p == pattern.size())
                return true;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == word[w])) {
            ++p;
            ++w;
        } else if (starPattern >= 0) {
            p = starPattern;
            w = ++starWord;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

}
