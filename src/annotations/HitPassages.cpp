#include "annotations/HitPassages.h"

#include "annotations/ConvPos.h"
#include "annotations/PassageVolume.h"
#include "display/PageQueries.h"
#include "display/PageTokenData.h"
#include "volume/PageTokens.h"

#include <algorithm>

namespace folianto {

namespace {

// Pages whose text is kept: the hit's page and the most the context reaches
// on either side, so that the hits of one page never read a page twice.
constexpr std::size_t KeptTexts = 2 * ConvPos::MaxContextPages + 2;

}

HitPassages::HitPassages(PassageVolume& volume, ConvPos& context)
    : m_volume(volume)
    , m_context(context)
    , m_contextGeneration(context.Generation())
{
}

const HitPassages::PageText& HitPassages::pageText(int page)
{
    for (const std::unique_ptr<PageText>& text : m_texts) {
        if (text->page == page) {
            text->lastUse = m_uses;
            return *text;
        }
    }
    // The page looked at longest ago goes, never one the passage at hand
    // still reads.
    if (m_texts.size() >= KeptTexts) {
        const auto oldest = std::min_element(m_texts.begin(), m_texts.end(),
            [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; });
        if ((*oldest)->lastUse != m_uses)
            m_texts.erase(oldest);
    }
    PageText& text = *m_texts.emplace_back(std::make_unique<PageText>());
    text.page = page;
    text.lastUse = m_uses;
    const std::vector<ConvWord>& words = m_context.PageWords(m_volume, page);
    text.wordStarts.reserve(words.size() + 1);
    text.atomSums.reserve(words.size());
    int sum = 0;
    for (const ConvWord& word : words) {
        sum += word.atoms;
        text.atomSums.push_back(sum);
        text.wordStarts.push_back(static_cast<int>(text.joined.size()));
        if (word.text.isEmpty())
            continue;
        text.nonEmptyStarts.push_back(static_cast<int>(text.joined.size()));
        text.joined += word.text;
        text.joined += ' ';
    }
    text.wordStarts.push_back(static_cast<int>(text.joined.size()));
    text.nonEmptyStarts.push_back(static_cast<int>(text.joined.size()));
    return text;
}

void HitPassages::loadPage(int page)
{
    m_page = page;
    m_titles = Stellen::PassageTitles(m_volume, page);
    const PageModel& model = m_volume.Page(page);
    m_wordAtoms.clear();
    m_wordAtoms.reserve(static_cast<std::size_t>(model.WordCount()));
    for (int word = 1; word <= model.WordCount(); ++word)
        m_wordAtoms.push_back(WordAtoms(model, word));
    m_places.clear();
    m_firstBookPage = 0;
    for (int n = 1; n <= model.AtomCount(); ++n) {
        const std::uint8_t code = model.atom(n).code;
        if (code == Token::BookPage) {
            m_places.push_back({ n, true, TokenU16(model.atomToken(n), 1), {} });
            if (m_firstBookPage == 0)
                m_firstBookPage = n;
        } else if (code == Token::Siglum) {
            m_places.push_back({ n, false, 0, PassageFieldText(model.atomText(n)) });
        }
    }
    if (m_firstBookPage == 0)
        m_firstBookPage = model.AtomCount();
}

namespace {

// Text pieces that stand one after the other, read from either end.
using Pieces = std::vector<QByteArrayView>;

qsizetype totalSize(const Pieces& pieces)
{
    qsizetype size = 0;
    for (QByteArrayView piece : pieces)
        size += piece.size();
    return size;
}

QByteArray joinedRange(const Pieces& pieces, qsizetype from, qsizetype to)
{
    QByteArray text;
    text.reserve(to - from);
    qsizetype at = 0;
    for (QByteArrayView piece : pieces) {
        const qsizetype begin = std::max(from - at, qsizetype { 0 });
        const qsizetype end = std::min(to - at, piece.size());
        if (begin < end)
            text += piece.sliced(begin, end - begin);
        at += piece.size();
    }
    return text;
}

// The length of the text once every run of blanks is one blank and the ends
// are trimmed, as the context is finished.
qsizetype finishedSize(QByteArrayView text)
{
    text = text.trimmed();
    qsizetype size = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        size += text[i] == ' ' && i > 0 && text[i - 1] == ' ' ? 0 : 1;
    return size;
}

// Only the end of the words before a passage and the start of those after
// it are kept (ContextLength characters once every run of blanks is one
// blank and the ends are trimmed). Making blanks single changes nothing away
// from a run, so a text cut short still ends (or starts) as the whole would,
// as long as more than the kept length remains of it. These cut a few kept
// lengths away, and take the whole text when that is too short (or too full
// of blanks) to tell.
constexpr qsizetype CutMargin = 2 * ConvPos::ContextLength;

QByteArray endOf(const Pieces& pieces)
{
    const qsizetype size = totalSize(pieces);
    const qsizetype from = std::max(size - CutMargin, qsizetype { 0 });
    QByteArray text = joinedRange(pieces, from, size);
    if (from > 0 && finishedSize(text) <= ConvPos::ContextLength)
        text = joinedRange(pieces, 0, size);
    return text;
}

QByteArray startOf(const Pieces& pieces)
{
    const qsizetype size = totalSize(pieces);
    const qsizetype to = std::min(CutMargin, size);
    QByteArray text = joinedRange(pieces, 0, to);
    if (to < size && finishedSize(text) <= ConvPos::ContextLength)
        text = joinedRange(pieces, 0, size);
    return text;
}

}

QByteArray HitPassages::before(int page, QByteArrayView pre)
{
    // The pages before are put in front while the words are still short of
    // the kept length (counted before blanks are made single).
    Pieces pieces { pre };
    qsizetype size = pre.size();
    for (int p = page - 1, n = 0; size < ConvPos::ContextLength && p >= 1 && n < ConvPos::MaxContextPages; --p, ++n) {
        const QByteArrayView whole = QByteArrayView(pageText(p).joined).trimmed();
        if (whole.isEmpty())
            continue;
        pieces.insert(pieces.begin(), { whole, QByteArrayView(" ") });
        size += whole.size() + 1;
    }
    return endOf(pieces);
}

QByteArray HitPassages::after(int page, QByteArrayView post)
{
    Pieces pieces { post };
    qsizetype size = post.size();
    const int pageCount = m_context.ContextPageCount(m_volume);
    for (int p = page + 1, n = 0; size < ConvPos::ContextLength && p <= pageCount && n < ConvPos::MaxContextPages;
         ++p, ++n) {
        const PageText& text = pageText(p);
        // The words are taken while the text before them is within what is
        // still wanted, as a whole page's text would be read word by word.
        const qsizetype budget = ConvPos::ContextLength - size;
        const auto end = std::upper_bound(text.nonEmptyStarts.begin(), text.nonEmptyStarts.end(), budget);
        const int length = end == text.nonEmptyStarts.end() ? static_cast<int>(text.joined.size()) : *end;
        const QByteArrayView taken = QByteArrayView(text.joined).first(length).trimmed();
        if (taken.isEmpty())
            continue;
        pieces.insert(pieces.end(), { QByteArrayView(" "), taken });
        size += taken.size() + 1;
    }
    return startOf(pieces);
}

bool HitPassages::Make(int page, int wordNumber, PassageValues& values)
{
    if (page < 1 || page > m_volume.PageCount())
        return false;
    if (m_context.Generation() != m_contextGeneration) {
        m_contextGeneration = m_context.Generation();
        m_texts.clear();
    }
    ++m_uses;
    if (page != m_page)
        loadPage(page);
    const auto [first, last] = wordNumber >= 1 && wordNumber <= static_cast<int>(m_wordAtoms.size())
        ? m_wordAtoms[static_cast<std::size_t>(wordNumber - 1)]
        : std::pair { 1, 1 };
    if (first <= 0 || last < first)
        return false;

    values = {};
    values.spalte1 = m_titles[0];
    values.spalte2 = m_titles[1];
    values.spalte3 = m_titles[2];
    values.page = page;
    values.first = first;
    values.last = last;
    // The book page in force before the hit's first atom (or the page's
    // first book page when none stands before it), with the siglum read so far.
    const int lastRead = std::max(first - 1, m_firstBookPage);
    for (const Place& place : m_places) {
        if (place.atom > lastRead)
            break;
        if (place.bookPage)
            values.konkNumber = place.number;
        else
            values.konkLabel = place.siglum;
    }

    const PageText& text = pageText(page);
    // Words ending before the first atom stand before the passage, those
    // ending after its last one after it (the running sums only grow).
    const auto sumsBegin = text.atomSums.begin();
    const auto ownFrom = std::lower_bound(sumsBegin, text.atomSums.end(), first) - sumsBegin;
    const auto postFrom = std::upper_bound(sumsBegin, text.atomSums.end(), last) - sumsBegin;
    const QByteArrayView joined(text.joined);
    const int ownStart = text.wordStarts[static_cast<std::size_t>(ownFrom)];
    const int postStart = text.wordStarts[static_cast<std::size_t>(postFrom)];
    const QByteArray own = joined.sliced(ownStart, postStart - ownStart).toByteArray();
    const PassageContextText context = ConvPos::FinishContext(
        before(page, joined.first(ownStart).trimmed()), own, after(page, joined.sliced(postStart).trimmed()));
    values.pretext = context.pretext;
    values.text = context.text;
    values.posttext = context.posttext;
    return true;
}

}
