/*
 * Collects the words of a volume's pages into a search index and lays it out as a set of files.
 * Pages go in order through AddPage or AddParsedPage. Each word becomes a token in one running
 * stream, and its lower-cased spelling gets a dense id in order of first appearance plus a list of
 * the pages it occurs on. Counted-word markers open and close regions on a stack per kind. Finish,
 * a const method, sorts the spellings, places them in an open-addressing hash table and emits the
 * hash table, word list, page lists, token file and, on request, the region file; Save writes
 * these files beside one base path.
 */
#include "authoring/IndexWriter.h"

#include "app/Cp1252.h"
#include "authoring/TextDkiWriter.h"
#include "search/CharClasses.h"
#include "search/IndexFormat.h"
#include "volume/PageTokens.h"
#include "volume/Unicode.h"

#include <QtEndian>

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace folianto::authoring {

using namespace IndexFormat;

namespace {

constexpr std::int32_t PostingVersion = 265;

void putLe32(QByteArray& bytes, qsizetype at, std::uint32_t value)
{
    qToLittleEndian(value, bytes.data() + at);
}

void appendLe32(QByteArray& bytes, std::uint32_t value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

// The smallest entry width code that holds every page number.
std::uint8_t widthCode(std::int32_t pages)
{
    // Each page number in the page lists takes code + 1 bytes: 200 pages give code 0 and one byte
    // each, 300 pages give code 1 and two bytes.
    if (pages <= 0xFF)
        return 0;
    if (pages <= 0xFFFF)
        return 1;
    return pages <= 0xFFFFFF ? 2 : 3;
}

}

IndexBuilder::IndexBuilder(bool widePositions)
    : m_widePositions(widePositions)
    , m_open(RegionKinds)
    , m_regions(RegionKinds)
{
}

void IndexBuilder::AddPage(const QByteArray& pageText, PageParseOptions options)
{
    PageRecord record;
    // The record's length field holds 16 bits, so longer texts are clamped to 0xFFFF while the
    // full text is kept.
    record.length = static_cast<std::uint16_t>(std::min<qsizetype>(pageText.size(), 0xFFFF));
    record.text = pageText;
    AddParsedPage(PageModel::Parse(std::move(record), options));
}

std::uint32_t IndexBuilder::wordToken(QByteArrayView plain)
{
    // The word is cut to MaxWordLength bytes before lower-casing, so longer words sharing that
    // prefix become one entry.
    const QByteArrayView cut = plain.first(std::min<qsizetype>(plain.size(), MaxWordLength));
    m_lower.resize(static_cast<std::size_t>(cut.size()));
    std::size_t length = 0;
    for (char ch : cut) {
        if (ch != '\0') // a NUL would end the word list record
            m_lower[length++] = static_cast<char>(Cp1252Lower(static_cast<unsigned char>(ch)));
    }
    m_lower.resize(length);
    if (m_lower.empty())
        return PlainMarker;
    // A word counts as capitalised when lower-casing changed its first byte; the flag travels in
    // the token, not in the shared spelling.
    const bool capital = static_cast<unsigned char>(m_lower[0]) != static_cast<unsigned char>(cut[0]);
    // A new spelling gets the next dense id and an empty page list at the same time, so
    // m_spellings and m_postings stay indexed alike.
    auto [it, added] = m_ids.try_emplace(m_lower, static_cast<std::uint32_t>(m_spellings.size()));
    if (added) {
        m_spellings.push_back(m_lower);
        m_postings.emplace_back();
    }
    std::vector<std::int32_t>& pages = m_postings[it->second];
    const std::int32_t page = PageCount() + 1;
    // Pages only grow, so comparing with the last entry keeps each page once: a word used three
    // times on page 4 adds 4 a single time.
    if (pages.empty() || pages.back() != page)
        pages.push_back(page);
    return it->second | (capital ? CapitalBit : 0);
}

void IndexBuilder::AddParsedPage(const PageModel& page)
{
    const std::int32_t pageNumber = PageCount() + 1;
    // Tokens 129 and 130 give words without atoms, in the order of their atoms.
    std::vector<int> counted;
    for (int a = 1; a <= page.AtomCount(); ++a) {
        const Atom& atom = page.atom(a);
        if (!atom.inserted && (atom.code == Token::CountedWordA || atom.code == Token::CountedWordB))
            counted.push_back(a);
    }
    // Each word without atoms takes the next counted atom in turn; once those are used up, any
    // further such words are plain markers.
    std::size_t nextCounted = 0;
    for (int w = 1; w <= page.WordCount(); ++w) {
        const PageWord& word = page.word(w);
        if (word.firstAtom == 0) {
            std::uint32_t token = PlainMarker;
            if (nextCounted < counted.size()) {
                const int a = counted[nextCounted++];
                const auto kind = static_cast<std::uint8_t>(page.atomToken(a)[1]);
                if (page.atom(a).code == Token::CountedWordA) {
                    token = OpenMarker(kind);
                    openRegion(kind, pageNumber, w);
                } else {
                    token = CloseMarker(kind);
                    closeRegion(kind, pageNumber, w);
                }
            }
            m_tokens.push_back(token);
        } else if (word.textLength == 0 && page.atom(word.lastAtom).code == Token::IndexWord) {
            // An index word without word letters (a dash, a number sign) is
            // no word anyone can search for: it stays a plain marker, as in the
            // tokens the search builds from pages.
            const QByteArray plain = Unicode::PlainText(page.atomText(word.lastAtom));
            const bool hasLetter = std::any_of(
                plain.begin(), plain.end(), [](char c) { return IsWordLetter(static_cast<unsigned char>(c)); });
            m_tokens.push_back(hasLetter ? wordToken(plain) : PlainMarker);
        } else {
            m_tokens.push_back(wordToken(page.wordText(w)));
        }
    }
    if (m_tokens.size() >= static_cast<std::size_t>(UINT32_MAX))
        throw std::invalid_argument("too many tokens for the token file");
    // The page table gets the 1-based position of the next page's first token; after 5 tokens in
    // all, the entry is 6.
    m_pageTable.push_back(static_cast<std::uint32_t>(m_tokens.size() + 1));
}

std::uint32_t IndexBuilder::pack(std::int32_t page, std::int32_t wordNumber) const
{
    std::uint32_t packed = 0;
    if (!Pack({ page, wordNumber }, m_widePositions, packed))
        throw std::invalid_argument("region position beyond the packing of the region file");
    return packed;
}

void IndexBuilder::openRegion(std::uint8_t kind, std::int32_t page, std::int32_t wordNumber)
{
    // Kinds beyond RegionKinds are dropped. Each kind keeps a stack, so nested regions of one kind
    // close innermost first.
    if (kind < RegionKinds)
        m_open[kind].push_back({ page, wordNumber });
}

void IndexBuilder::closeRegion(std::uint8_t kind, std::int32_t page, std::int32_t wordNumber)
{
    // A close without an open region is left as a plain marker of the text.
    if (kind >= RegionKinds || m_open[kind].empty())
        return;
    const OpenRegion start = m_open[kind].back();
    m_open[kind].pop_back();
    m_regions[kind].push_back({ pack(start.page, start.wordNumber), pack(page, wordNumber) });
}

IndexFileSet IndexBuilder::Finish(bool withRegionFile) const
{
    const std::int32_t pages = PageCount();
    if (pages > MaxPages)
        throw std::invalid_argument("more pages than the token file holds");
    const qint64 vocabulary = static_cast<qint64>(m_spellings.size());
    // About twice as many slotTable as words keeps the probes short; one stays empty.
    const qint64 slotCount = 2 * vocabulary + 1;
    // With 100 words there are 201 slots, so the linear probe below always finds an empty one.
    if (slotCount > MaxSlotCount)
        throw std::invalid_argument("more words than the hash table holds");
    const auto s = static_cast<std::int32_t>(slotCount);

    // Words in byte order, so that a scan of the word list meets them sorted.
    std::vector<std::uint32_t> order(m_spellings.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return m_spellings[a] < m_spellings[b];
    });

    std::vector<std::uint32_t> slotOf(m_spellings.size());
    std::vector<std::uint32_t> slotTable(static_cast<std::size_t>(s), 0);
    IndexFileSet files;
    // A leading NUL makes every word record's offset at least 1, so a 0 in the hash table can mean
    // an empty slot.
    files.wlx.append('\0');
    const std::uint8_t width = widthCode(pages);
    files.plx = QByteArray(2 * PostingHeaderBlock, '\0');
    putLe32(files.plx, 0, Magic);
    putLe32(files.plx, 4, PostingVersion);
    // The posting file begins with two header blocks: the magic and version in the first, and the
    // width code at the start of the second.
    files.plx[PostingHeaderBlock] = static_cast<char>(width);

    for (std::uint32_t dense : order) {
        const std::string& word = m_spellings[dense];
        // Slots are numbered from 1. A taken slot moves on to the next one and wraps from s back
        // to 1; with s = 5, slot 5 goes on to 1.
        std::int32_t h = WordHash(QByteArrayView(word.data(), static_cast<qsizetype>(word.size())), s);
        while (slotTable[static_cast<std::size_t>(h) - 1] != 0)
            h = h % s + 1;
        const auto recordOffset = static_cast<std::uint32_t>(files.wlx.size());
        slotTable[static_cast<std::size_t>(h) - 1] = recordOffset;
        slotOf[dense] = static_cast<std::uint32_t>(h);
        const std::vector<std::int32_t>& list = m_postings[dense];
        // Each word record holds the offset of its page list in the posting file, its slot number
        // and its page count, followed by the spelling and a NUL.
        appendLe32(files.wlx, static_cast<std::uint32_t>(files.plx.size()));
        appendLe32(files.wlx, static_cast<std::uint32_t>(h));
        appendLe32(files.wlx, static_cast<std::uint32_t>(list.size()));
        files.wlx.append(word.data(), static_cast<qsizetype>(word.size()));
        files.wlx.append('\0');
        for (std::int32_t page : list) {
            char raw[4];
            qToLittleEndian(static_cast<std::uint32_t>(page), raw);
            files.plx.append(raw, width + 1);
        }
    }
    files.htx.resize(4 * static_cast<qsizetype>(s));
    for (std::int32_t i = 0; i < s; ++i)
        putLe32(files.htx, 4 * static_cast<qsizetype>(i), slotTable[static_cast<std::size_t>(i)]);

    // The compact layout: the tokens follow the page table directly.
    files.ttx.resize(4 + 4 * static_cast<qsizetype>(m_pageTable.size())
        + TokenBytes * static_cast<qsizetype>(m_tokens.size()));
    putLe32(files.ttx, 0, static_cast<std::uint32_t>(pages));
    for (std::size_t i = 0; i < m_pageTable.size(); ++i)
        putLe32(files.ttx, 4 + 4 * static_cast<qsizetype>(i), m_pageTable[i]);
    char* out = files.ttx.data() + 4 + 4 * m_pageTable.size();
    for (std::uint32_t token : m_tokens) {
        // Word tokens refer to the word's slot number rather than its dense id and keep the
        // capital bit; markers pass through unchanged.
        const std::uint32_t value = IsMarker(token) ? token : (slotOf[WordIdOf(token)] | (token & CapitalBit));
        out[0] = static_cast<char>(value & 0xFF);
        out[1] = static_cast<char>((value >> 8) & 0xFF);
        out[2] = static_cast<char>((value >> 16) & 0xFF);
        out += TokenBytes;
    }

    if (withRegionFile) {
        files.set = QByteArray(RegionHeaderBytes, '\0');
        for (int k = 0; k < RegionKinds; ++k) {
            // The spans are copied so that regions still open can be closed here without changing
            // the builder.
            std::vector<RegionSpan> spans = m_regions[static_cast<std::size_t>(k)];
            // Regions still open at the end of the text end with its last word.
            for (const OpenRegion& open : m_open[static_cast<std::size_t>(k)])
                spans.push_back({ pack(open.page, open.wordNumber),
                    pack(std::max(pages, 1), static_cast<std::int32_t>(m_pageTable.back() - m_pageTable[m_pageTable.size() - 2])) });
            if (spans.empty())
                continue;
            std::sort(spans.begin(), spans.end(), [&](const RegionSpan& a, const RegionSpan& b) {
                const Position pa = Unpack(a.start, m_widePositions);
                const Position pb = Unpack(b.start, m_widePositions);
                return pa.page != pb.page ? pa.page < pb.page : pa.wordNumber < pb.wordNumber;
            });
            const auto first = static_cast<std::uint32_t>(files.set.size());
            for (const RegionSpan& span : spans) {
                appendLe32(files.set, span.start);
                appendLe32(files.set, span.end);
            }
            // For kind k, 12 + 8k gets the offset of its first span, and 16 + 8k gets the file
            // size after its spans less RegionEntryBytes.
            putLe32(files.set, 12 + 8 * k, first);
            putLe32(files.set, 16 + 8 * k, static_cast<std::uint32_t>(files.set.size()) - RegionEntryBytes);
        }
    }
    return files;
}

bool IndexFileSet::Save(const QString& basePath) const
{
    // The four files are written in this order, and the chain stops at the first failure; the
    // region file follows only when Finish built one.
    bool ok = SaveFile(basePath + QStringLiteral(".htx"), htx) && SaveFile(basePath + QStringLiteral(".wlx"), wlx)
        && SaveFile(basePath + QStringLiteral(".plx"), plx) && SaveFile(basePath + QStringLiteral(".ttx"), ttx);
    if (ok && !set.isEmpty())
        ok = SaveFile(basePath + QStringLiteral(".set"), set);
    return ok;
}

}
