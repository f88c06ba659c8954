#pragma once

#include "annotations/Stellen.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace folianto {

class ConvPos;
class PassageVolume;

// Makes the passages of a search's hits for the hit list, the same passages
// HitPassage makes one by one. A search hands its hits in text order, often
// dozens on one page, and every passage needs the whole page (its titles, the
// atoms of its words, its book pages, its text and the text of the pages
// around it): all that is worked out once per page here and every hit of the
// page only looks it up. Keep one object for the hits of one search; it holds
// on to neither the volume's page nor anything the conversion file may change.
class HitPassages
{
public:
    HitPassages(PassageVolume& volume, ConvPos& context);

    // The passage of the hit at word `wordNumber` of `page`; false when the
    // word is not on the page.
    bool Make(int page, int wordNumber, PassageValues& values);
    // Whether this object makes the passages of that volume with that context.
    bool Serves(const PassageVolume& volume, const ConvPos& context) const
    {
        return &m_volume == &volume && &m_context == &context;
    }

private:
    // A page's text as the context takes it: its words, each followed by a
    // blank, and where each word (empty ones included) starts in it.
    struct PageText
    {
        int page = 0;
        std::uint64_t lastUse = 0;
        QByteArray joined;
        std::vector<int> wordStarts;     // one per word, then the end
        std::vector<int> nonEmptyStarts; // the starts of the words with text, then the end
        std::vector<int> atomSums;       // the atom each word ends on (running sum of its atoms)
    };
    // A book page number, a siglum or a source label standing on the page.
    struct Place
    {
        int atom = 0;
        bool bookPage = false;
        int number = 0;
        QByteArray siglum;
    };

    void loadPage(int page);
    const PageText& pageText(int page);
    // The words before and after the passage as the context is finished from
    // them (the pages around included), given those of its own page.
    QByteArray before(int page, QByteArrayView pre);
    QByteArray after(int page, QByteArrayView post);

    PassageVolume& m_volume;
    ConvPos& m_context;
    std::uint64_t m_contextGeneration = 0;

    int m_page = 0;
    std::array<QByteArray, 3> m_titles;
    std::vector<std::pair<int, int>> m_wordAtoms; // per word number from 1
    std::vector<Place> m_places;
    int m_firstBookPage = 0; // its atom; the last atom when there is none
    // The texts of the pages last looked at: the hit's page and those around it.
    std::vector<std::unique_ptr<PageText>> m_texts;
    std::uint64_t m_uses = 0; // passages made
};

}
