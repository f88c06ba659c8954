/*
 * Converts a parsed page into the index's view of it, one token per word number. A word's place in
 * the token stream is therefore its page start plus its word number minus one. Words with text,
 * and index words with a word letter, become lower-case words with a capital flag. Other word
 * numbers become markers; a marker opens or closes a region when a counted-word atom is paired
 * with it.
 */
#include "search/SearchPageTokens.h"

#include "app/Cp1252.h"
#include "search/CharClasses.h"
#include "search/IndexSource.h"
#include "volume/PageModel.h"
#include "volume/PageTokens.h"

#include <algorithm>

namespace folianto {

namespace {

PageIndexToken wordToken(QByteArrayView text)
{
    PageIndexToken token;
    // Words longer than MaxIndexWordLength bytes are cut before lower-casing. The capital flag is
    // set when the first byte changes under Cp1252Lower.
    const QByteArrayView kept = text.first(std::min<qsizetype>(text.size(), MaxIndexWordLength));
    token.word = Cp1252Lower(kept);
    const auto first = static_cast<unsigned char>(kept[0]);
    token.capital = Cp1252Lower(first) != first;
    return token;
}

PageIndexToken markerToken(std::uint32_t value)
{
    PageIndexToken token;
    token.marker = true;
    token.markerValue = value;
    return token;
}

}

std::vector<PageIndexToken> IndexTokensOfPage(const PageModel& page)
{
    // Words without atoms come from tokens 129 and 130, in atom order.
    std::vector<int> regionAtoms;
    // Atoms marked inserted are skipped, so they never pair with a word number.
    for (int n = 1; n <= page.AtomCount(); ++n) {
        const std::uint8_t code = page.atom(n).code;
        if ((code == Token::CountedWordA || code == Token::CountedWordB) && !page.atom(n).inserted)
            regionAtoms.push_back(n);
    }
    std::size_t nextRegionAtom = 0;

    std::vector<PageIndexToken> tokens;
    tokens.reserve(static_cast<std::size_t>(page.WordCount()));
    for (int n = 1; n <= page.WordCount(); ++n) {
        const PageWord& w = page.word(n);
        if (w.textLength > 0) {
            tokens.push_back(wordToken(page.wordText(n)));
        } else if (w.lastAtom > 0 && page.atom(w.lastAtom).code == Token::IndexWord) {
            const QByteArrayView text = page.atomText(w.lastAtom);
            const bool hasLetter = std::any_of(
                text.begin(), text.end(), [](char c) { return IsWordLetter(static_cast<unsigned char>(c)); });
            tokens.push_back(hasLetter ? wordToken(text) : markerToken(IndexToken::FirstMarker));
        } else if (nextRegionAtom < regionAtoms.size()) {
            const int atom = regionAtoms[nextRegionAtom++];
            const QByteArrayView bytes = page.atomToken(atom);
            const int kind = static_cast<std::uint8_t>(bytes[1]);
            tokens.push_back(markerToken(page.atom(atom).code == Token::CountedWordA ? IndexToken::RegionOpen(kind)
                                                                                      : IndexToken::RegionClose(kind)));
        } else {
            // Textless words left over once the region atoms run out become plain markers. Every
            // branch pushes exactly one token, so the count equals WordCount.
            tokens.push_back(markerToken(IndexToken::FirstMarker));
        }
    }
    return tokens;
}

}
