#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <array>
#include <vector>

namespace folianto {

class PassageVolume;
class Prompts;

// The words around a passage and its own words, as a passage stores them.
struct PassageContextText
{
    QByteArray pretext;
    QByteArray text;
    QByteArray posttext;
};

// One word of a page with the number of atoms it advances the page by.
struct ConvWord
{
    QByteArray text;
    int atoms = 1;
};

// The passage context of a position, taken from the volume's current text or,
// while a conversion file is open, from the text of an earlier data version
// of the volume that the file holds.
//
// A conversion file ("tq05_2.tqk": volume 5, data version 2) is little-endian:
// a 64-byte header (magic, page count N, places of the page table, the word
// pool and the word table, word count W), a page table of N + 1 file
// positions, the word pool and a word table of W + 1 pool offsets. A page's
// data are word references: prefix bytes 11xxxxxx add to the word's extra
// atoms, then a byte 00/01/10 (two more extra-atom bits), L in bits 4-5 and
// the word number's high four bits, followed by L more bytes of it.
//
// Every position and count read from the file is checked against the file's
// size before it is used; a page whose data break off yields the words
// before the break.
class ConvPos
{
public:
    static constexpr std::int32_t Magic = 1647820;
    static constexpr int HeaderSize = 64;
    // A page's data in a conversion file; larger pages are refused (no words).
    static constexpr int PageBufferSize = 10000;
    // Characters of context kept before and after a passage.
    static constexpr int ContextLength = 128;
    // Pages looked at before and after a passage for its context. Without a
    // bound a run of pages without words (pictures, a long table of figures)
    // would be read to the start or the end of the volume for every passage.
    static constexpr int MaxContextPages = 16;

    ConvPos();
    ~ConvPos();
    ConvPos(const ConvPos&) = delete;
    ConvPos& operator=(const ConvPos&) = delete;

    static QString ConversionFileName(int volumeNumber, int dataVersion);

    // Looks for the conversion file in the data folder and, failing that (after
    // asking for the original disc), below each CD root's "Data" folder.
    bool OpenConversionFile(const QString& dataFolder, int volumeNumber, int dataVersion,
        const QStringList& cdRoots = {}, Prompts* prompts = nullptr);
    // Opens this very file; false (and closed) when it is not a conversion file.
    bool OpenFile(const QString& path);
    // The same for a conversion file held in memory.
    bool OpenBytes(const QByteArray& bytes);
    void CloseConversionFile();
    bool IsOpen() const { return m_open; }
    int FilePageCount() const { return m_open ? m_pageCount : 0; }
    int FileWordCount() const { return m_open ? static_cast<int>(m_wordOffsets.size()) - 1 : 0; }

    // The words of a page of the open conversion file; empty outside 1..N.
    std::vector<ConvWord> FilePageWords(int page);

    PassageContextText PassageContext(PassageVolume& volume, int page, int first, int last);
    // The last step of PassageContext: the words before the passage (those of
    // the pages before it included), its own and those after it, each run of
    // blanks made one, cut to ContextLength at whole words.
    static PassageContextText FinishContext(QByteArray pre, const QByteArray& own, QByteArray post);

    // The words of a page as the context takes them: from the conversion file
    // while it is open, else from the volume. Kept for a few pages: the hits
    // of a search come in text order, many on one page, and each looks at the
    // pages around it. The reference stays valid until the next call.
    const std::vector<ConvWord>& PageWords(PassageVolume& volume, int page);
    // The pages the context may reach: the conversion file's while it is open.
    int ContextPageCount(PassageVolume& volume) const;
    // Changes whenever the conversion file opens or closes: words taken
    // before then may come from the other text.
    std::uint64_t Generation() const { return m_generation; }

private:
    QByteArray wholePageText(PassageVolume& volume, int page, qsizetype budget);
    QByteArray wordText(std::uint32_t word) const;

    bool openDevice(std::unique_ptr<QIODevice> device);

    bool m_open = false;
    std::unique_ptr<QIODevice> m_file;
    qint64 m_fileSize = 0;
    int m_pageCount = 0;
    std::vector<std::int32_t> m_pageTable;   // N + 1 file positions
    QByteArray m_pool;
    std::vector<std::int32_t> m_wordOffsets; // W + 1 pool offsets
    int m_bufferedPage = 0;
    QByteArray m_pageBuffer;

    struct CachedWords
    {
        const PassageVolume* volume = nullptr;
        int page = 0;
        std::uint64_t generation = 0;
        std::vector<ConvWord> words;
    };
    std::array<CachedWords, 8> m_wordCache;
    std::size_t m_nextCacheSlot = 0;
    // Grows when the conversion file opens or closes: the cached words may come from either.
    std::uint64_t m_generation = 1;
};

}
