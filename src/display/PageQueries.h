#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace folianto {

class PageModel;
struct PageLayout;

// What lies under the pointer.
struct HitResult
{
    enum KindValue : std::uint8_t {
        None = 0, Link = 1, Picture = 2, Note = 4, BookPageReference = 5, FilterHit = 6, KeywordArrow = 7,
        ExternalLink = 8
    };

    std::uint8_t Kind = None;
    QByteArray Target; // coded text
    std::int32_t TargetPage = 0;
    QByteArray PictureName;
    std::int32_t TargetBookPage = 0;
    QByteArray LinkText;
    int RangeFirst = 0;
    int RangeLast = 0;
    QByteArray Address;
    QByteArray NoteText;
};

struct BookPagePlace
{
    QByteArray siglum;
    int sourceLabel = 255; // none
    int bookPage = 0;
};

// Questions about a laid-out page; all are read-only.
bool HitTest(const PageModel& model, const PageLayout& layout, int x, int y, std::uint8_t hitColour, HitResult& hit);
int AtomAt(const PageLayout& layout, int x, int y);
// The book page and siglum in force at the pointer (0 and empty when none).
BookPagePlace BookPageAt(const PageModel& model, const PageLayout& layout, int x, int y);
// The last book-page boundary before atom `limit`, or the first one after it
// when none precedes it; needs no layout.
BookPagePlace BookPageBefore(const PageModel& model, int limit);

// Plain lines of atoms first..last; `join` joins soft line breaks (and the
// hyphenated words at them) into running text.
QList<QByteArray> ExtractRange(const PageModel& model, int first, int last, bool join);
// Where the atoms' text went in an extraction: the line and the byte range in
// that line's coded text (before it was made plain); `endsLine` for the atom
// that closed its line.
struct ExtractedPlace
{
    int atom = 0;
    int line = 0;
    int from = 0;
    int to = 0;
    bool endsLine = false;
};
struct ExtractedPlaces
{
    std::vector<ExtractedPlace> atoms;
    QList<QByteArray> codedLines;
};
QList<QByteArray> ExtractRange(const PageModel& model, int first, int last, bool join, ExtractedPlaces* places);
// The text to copy: the whole page, or else the page's temporary (pen 1)
// range; nothing when there is no such range (tempFirst 0).
std::optional<QList<QByteArray>> ExtractText(const PageModel& model, bool wholePage, int tempFirst, int tempLast, bool join);
// Whether copying may join soft line breaks: volumes from software build 300 on
// (scaled value) always, older ones unless they are one of the early editions.
bool JoinsSoftBreaks(int scaledSoftwareBuild, bool earlyEdition);
// One plain text line as copied: Windows quotes, dashes and ligatures made plain.
QByteArray NormaliseExtractedLine(QByteArrayView plain);

// First and last atom of word `word` of the index; (1, 1) outside.
std::pair<int, int> WordAtoms(const PageModel& model, int word);
int BibliographicNotePage(const PageModel& model);
QByteArray ArticleAddress(const PageModel& model);

// Clamps an atom range from stored data (passage files, markers) to the page:
// first <= last within 1..AtomCount; false when nothing of it lies on the page.
bool ClampAtomRange(int atomCount, int& first, int& last);

// Walks the displayed words of a page, joining hyphenated parts, for comparing
// the words of two data versions and for the text of passages. `distance` is
// the number of atoms from the previous word's last part to this word's last
// part, so that the running sum of distances is the atom where a word ends.
class WordWalker
{
public:
    explicit WordWalker(const PageModel& model) : m_model(model) { }

    bool FirstWord(bool normalise, int& distance, QByteArray& text);
    bool NextWord(bool normalise, int& distance, QByteArray& text);

private:
    const PageModel& m_model;
    int m_cursor = 0;
};

// Normalised form of a plain word for comparisons: non-word characters become
// blanks, outer blanks go, lower case, single blanks.
QByteArray NormaliseWord(QByteArrayView plain);

}
