/*
 * Reads a volume's conversion file into in-memory tables when it opens, decodes its pages on
 * demand, and falls back to the volume's own page words while no file is open. PageWords serves
 * both sources through an eight-slot cache keyed by volume, page and generation. PassageContext
 * splits a page's words around the passage by running atom sums, borrows text from neighbouring
 * pages, and hands the three parts to FinishContext to be cut to whole words.
 */
#include "annotations/ConvPos.h"

#include "annotations/PassageVolume.h"
#include "app/Lookup.h"
#include "app/Prompts.h"
#include "app/RegularFile.h"
#include "display/PageQueries.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstdlib>
#include <limits>

namespace folianto {

namespace {

std::int32_t readI32(const char* bytes)
{
    return qFromLittleEndian<std::int32_t>(bytes);
}

// Reads `count` little-endian integers at `position`; false when they do not
// lie inside the file.
bool readTable(QIODevice& file, qint64 fileSize, qint64 position, qint64 count, std::vector<std::int32_t>& table)
{
    // The count check divides instead of multiplying, so a huge count from the header cannot
    // overflow count * 4.
    if (position < 0 || count < 0 || position > fileSize || count > (fileSize - position) / 4)
        return false;
    QByteArray bytes(static_cast<qsizetype>(count * 4), Qt::Uninitialized);
    if (!file.seek(position) || file.read(bytes.data(), bytes.size()) != bytes.size())
        return false;
    table.resize(static_cast<std::size_t>(count));
    for (qint64 i = 0; i < count; ++i)
        table[static_cast<std::size_t>(i)] = readI32(bytes.constData() + i * 4);
    return true;
}

// Every run of blanks made one blank, in one pass.
QByteArray singleBlanks(QByteArray text)
{
    char* const begin = text.data();
    char* const end = begin + text.size();
    char* to = begin;
    for (const char* from = begin; from != end; ++from) {
        // Only a blank that follows a blank already written is dropped, so "a   b" becomes "a b"
        // and a leading run keeps one blank for trimmed() to remove.
        if (*from == ' ' && to != begin && to[-1] == ' ')
            continue;
        *to++ = *from;
    }
    text.truncate(to - begin);
    return text;
}

}

ConvPos::ConvPos() = default;

ConvPos::~ConvPos()
{
    CloseConversionFile();
}

QString ConvPos::ConversionFileName(int volumeNumber, int dataVersion)
{
    // Taking abs of a long long keeps the lowest int from overflowing; volume 5, version 2 gives
    // "tq05_2.tqk", and volume -5 gives "tqx05_2.tqk".
    const QString digits = QStringLiteral("%1").arg(std::abs(static_cast<long long>(volumeNumber)), 2, 10,
        QLatin1Char('0'));
    return (volumeNumber < 0 ? QStringLiteral("tqx") : QStringLiteral("tq")) + digits + QLatin1Char('_')
        + QString::number(dataVersion) + QStringLiteral(".tqk");
}

bool ConvPos::OpenConversionFile(const QString& dataFolder, int volumeNumber, int dataVersion,
    const QStringList& cdRoots, Prompts* prompts)
{
    CloseConversionFile();
    const QString name = ConversionFileName(volumeNumber, dataVersion);
    // Volume files are found whatever the case of their names.
    auto findIn = [&name](const QString& folder) -> QString {
        const QDir dir(folder);
        if (QFileInfo(dir.filePath(name)).isFile())
            return dir.filePath(name);
        const QStringList found = dir.entryList({ name }, QDir::Files);
        return found.isEmpty() ? QString() : dir.filePath(found.first());
    };
    QString path = findIn(dataFolder);
    if (path.isEmpty() && !cdRoots.isEmpty()) {
        // The note is shown once, before any CD root is tried, and only when the data folder
        // lacked the file.
        if (prompts)
            prompts->ShowNote(Lookup("original_cd_einlegen",
                QStringLiteral("Bitte legen Sie die Original-CD-ROM (\"die neue CD-ROM\") in ein CD-ROM-Laufwerk.")));
        for (const QString& root : cdRoots) {
            path = findIn(QDir(root).filePath(QStringLiteral("Data")));
            if (!path.isEmpty())
                break;
        }
    }
    return !path.isEmpty() && OpenFile(path);
}

bool ConvPos::OpenFile(const QString& path)
{
    return openDevice(std::make_unique<QFile>(path));
}

bool ConvPos::OpenBytes(const QByteArray& bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    return openDevice(std::move(buffer));
}

bool ConvPos::openDevice(std::unique_ptr<QIODevice> device)
{
    CloseConversionFile();
    m_file = std::move(device);
    auto* file = qobject_cast<QFile*>(m_file.get());
    if (file ? !OpenRegularFile(*file) : !m_file->open(QIODevice::ReadOnly)) {
        CloseConversionFile();
        return false;
    }
    m_fileSize = m_file->size();
    const QByteArray header = m_file->read(HeaderSize);
    bool ok = header.size() == HeaderSize && readI32(header.constData()) == Magic;
    if (ok) {
        // Header fields are read at byte offsets 8 to 28; bytes 4-7 and 32-63 are not read here.
        const std::int32_t pages = readI32(header.constData() + 8);
        const std::int32_t pageTable = readI32(header.constData() + 12);
        const std::int32_t poolPosition = readI32(header.constData() + 16);
        const std::int32_t poolSize = readI32(header.constData() + 20);
        const std::int32_t wordTable = readI32(header.constData() + 24);
        const std::int32_t words = readI32(header.constData() + 28);
        // The +1 is added in qint64, so a count of INT_MAX cannot overflow; each table's closing
        // entry marks where the last item ends.
        ok = pages >= 0 && words >= 0 && poolPosition >= 0 && poolSize >= 0 && poolPosition <= m_fileSize
            && poolSize <= m_fileSize - poolPosition
            && readTable(*m_file, m_fileSize, pageTable, static_cast<qint64>(pages) + 1, m_pageTable)
            && readTable(*m_file, m_fileSize, wordTable, static_cast<qint64>(words) + 1, m_wordOffsets);
        if (ok) {
            m_pool.resize(poolSize);
            ok = m_file->seek(poolPosition) && m_file->read(m_pool.data(), poolSize) == poolSize;
        }
        m_pageCount = pages;
    }
    if (!ok) {
        CloseConversionFile();
        return false;
    }
    m_open = true;
    // No request can be for page 0, so the first FilePageWords call reads from the new file; the
    // generation bump makes words cached from the old text stale.
    m_bufferedPage = 0;
    ++m_generation;
    return true;
}

void ConvPos::CloseConversionFile()
{
    m_open = false;
    // Closing also bumps the generation, so PageWords stops serving the file's words once it falls
    // back to the volume.
    ++m_generation;
    m_file.reset();
    m_fileSize = 0;
    m_pageCount = 0;
    m_pageTable.clear();
    m_pool.clear();
    m_wordOffsets.clear();
    m_bufferedPage = 0;
    m_pageBuffer.clear();
}

QByteArray ConvPos::wordText(std::uint32_t word) const
{
    // An out-of-range word number, or offsets that run backwards or past the pool, yield an empty
    // word instead of failing the page.
    if (word + 1 >= m_wordOffsets.size())
        return {};
    const std::int32_t from = m_wordOffsets[word];
    const std::int32_t to = m_wordOffsets[word + 1];
    if (from < 0 || to < from || to > m_pool.size())
        return {};
    return m_pool.mid(from, to - from);
}

std::vector<ConvWord> ConvPos::FilePageWords(int page)
{
    std::vector<ConvWord> words;
    if (!m_open || page < 1 || page > m_pageCount)
        return words;
    // A page whose read failed stays marked as buffered with no bytes, and keeps yielding no words
    // until another page is asked for.
    if (page != m_bufferedPage) {
        m_bufferedPage = page;
        m_pageBuffer.clear();
        const std::int32_t from = m_pageTable[static_cast<std::size_t>(page - 1)];
        const std::int32_t to = m_pageTable[static_cast<std::size_t>(page)];
        const bool inFile = from >= 0 && to >= from && to <= m_fileSize && to - from <= PageBufferSize;
        if (inFile && to > from) {
            m_pageBuffer.resize(to - from);
            if (!m_file->seek(from) || m_file->read(m_pageBuffer.data(), m_pageBuffer.size()) != m_pageBuffer.size())
                m_pageBuffer.clear();
        }
    }
    const auto* data = reinterpret_cast<const unsigned char*>(m_pageBuffer.constData());
    const qsizetype size = m_pageBuffer.size();
    qsizetype pos = 0;
    while (pos < size) {
        int extra = 0;
        while (pos < size && (data[pos] & 0xC0) == 0xC0)
            extra += data[pos++] & 0x3F;
        if (pos >= size)
            break;
        // For example, lead byte 0x52 adds 1 extra atom, asks for 1 following byte and starts the
        // word at 2; a next byte 0x10 gives word 2*256+16 = 528 with 2 atoms.
        const unsigned char lead = data[pos++];
        extra += lead >> 6;
        const int following = (lead >> 4) & 3;
        std::uint32_t word = lead & 0x0F;
        // A reference cut off by the page's end stops decoding, and the words before it are kept.
        if (following > size - pos)
            break;
        for (int k = 0; k < following; ++k)
            word = (word << 8) | data[pos++];
        words.push_back({ wordText(word), extra + 1 });
    }
    return words;
}

const std::vector<ConvWord>& ConvPos::PageWords(PassageVolume& volume, int page)
{
    for (const CachedWords& cached : m_wordCache)
        if (cached.generation == m_generation && cached.volume == &volume && cached.page == page)
            return cached.words;
    // Slots are reused round-robin rather than by last use, so the ninth distinct page replaces
    // the earliest one cached, and a reference returned earlier may now hold other words.
    CachedWords& slot = m_wordCache[m_nextCacheSlot];
    m_nextCacheSlot = (m_nextCacheSlot + 1) % m_wordCache.size();
    slot.volume = &volume;
    slot.page = page;
    slot.generation = m_generation;
    if (m_open) {
        slot.words = FilePageWords(page);
        return slot.words;
    }
    slot.words.clear();
    const PageModel& model = volume.Page(page);
    WordWalker walker(model);
    int distance = 0;
    QByteArray text;
    for (bool more = walker.FirstWord(false, distance, text); more; more = walker.NextWord(false, distance, text))
        slot.words.push_back({ text, distance });
    return slot.words;
}

QByteArray ConvPos::wholePageText(PassageVolume& volume, int page, qsizetype budget)
{
    QByteArray text;
    for (const ConvWord& word : PageWords(volume, page)) {
        // The budget is checked before each word is added, so the text can exceed it by one word.
        if (text.size() > budget)
            break;
        if (!word.text.isEmpty())
            text += word.text + ' ';
    }
    return text.trimmed();
}

PassageContextText ConvPos::PassageContext(PassageVolume& volume, int page, int first, int last)
{
    QByteArray pre;
    QByteArray own;
    QByteArray post;
    int sum = 0;
    for (const ConvWord& word : PageWords(volume, page)) {
        // Empty words still advance the sum. With atoms 1,1,2 (sums 1,2,4), first 2 and last 3
        // place the three words in pre, own and post.
        sum += word.atoms;
        if (word.text.isEmpty())
            continue;
        QByteArray& target = sum < first ? pre : sum > last ? post : own;
        target += word.text + ' ';
    }
    pre = pre.trimmed();
    post = post.trimmed();

    // Earlier pages are prepended whole until pre reaches ContextLength (counted before blanks are
    // merged), because FinishContext keeps only its end.
    for (int p = page - 1, n = 0; pre.size() < ContextLength && p >= 1 && n < MaxContextPages; --p, ++n) {
        const QByteArray before = wholePageText(volume, p, std::numeric_limits<qsizetype>::max());
        if (!before.isEmpty())
            pre = before + ' ' + pre;
    }
    const int pageCount = ContextPageCount(volume);
    for (int p = page + 1, n = 0; post.size() < ContextLength && p <= pageCount && n < MaxContextPages; ++p, ++n) {
        const QByteArray after = wholePageText(volume, p, ContextLength - post.size());
        if (!after.isEmpty())
            post += ' ' + after;
    }
    return FinishContext(std::move(pre), own, std::move(post));
}

int ConvPos::ContextPageCount(PassageVolume& volume) const
{
    return m_open ? m_pageCount : volume.PageCount();
}

PassageContextText ConvPos::FinishContext(QByteArray pre, const QByteArray& own, QByteArray post)
{
    PassageContextText context;
    pre = singleBlanks(std::move(pre)).trimmed();
    // A 200-character pre keeps its last 128 characters and then drops everything up to its first
    // blank; with no blank, all 128 characters stay.
    if (pre.size() > ContextLength) {
        // Cut in front: the first word is probably cut too and goes.
        pre = pre.right(ContextLength);
        if (const qsizetype blank = pre.indexOf(' '); blank >= 0)
            pre.remove(0, blank + 1);
    }
    post = singleBlanks(std::move(post)).trimmed();
    if (post.size() > ContextLength) {
        post = post.left(ContextLength);
        const qsizetype blank = post.lastIndexOf(' ');
        // Unlike pre, a post with no blank in its first 128 characters becomes empty.
        post = blank >= 0 ? post.left(blank) : QByteArray();
    }
    context.pretext = NormaliseExtractedLine(pre);
    context.text = NormaliseExtractedLine(own.trimmed());
    context.posttext = NormaliseExtractedLine(post);
    return context;
}

}
