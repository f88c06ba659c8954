/*
 * Feeds every prefix, and every single-byte change, of a small page-text file and of an info file
 * to the readers, which must finish with consistent results. everyDamage first passes each
 * truncation, then each byte set in turn to each of its other 255 values; it restores that byte
 * before moving on to the next position. readEveryPage opens the damaged bytes through
 * SeitenStream and parses every page with PageModel::Parse. It checks that the last atom is
 * EndOfPage and that each word's atom range lies inside the page.
 */
#include "volume/HandBytes.h"

#include "volume/IntelliStream.h"
#include "volume/PageModel.h"
#include "volume/PageTokens.h"
#include "volume/SeitenStream.h"
#include "volume/VolumeInfo.h"

#include <gtest/gtest.h>

#include <functional>

using namespace folianto;
using namespace folianto::testing;

namespace {

// A small page text file with joined words, blanks, index words, a picture and escapes.
QByteArray fixtureTextDki()
{
    const QByteArray page1 = WordToken("Haus-", true) + Bytes({ 21, 139 }) + WordToken("es") + Bytes({ 27, 164 })
        + Bytes({ 1, 4, 'z', '.', 4, 182 }) + Bytes({ 135, 1, 'k', 129, 0, 171, 0 }) + WordToken("ab") + Bytes({ 3 });
    const QByteArray page2 = Bytes({ 10, 1, 0, 2, 0, 1, 'p', 136, 120 }) + WordToken("Zuc-") + Bytes({ 172 })
        + WordToken("ker", true) + Bytes({ 140 }) + WordToken("x") + Bytes({ 3 });
    return NewFormatFile(3, { page1, page2 });
}

QByteArray fixtureInfo()
{
    // The source holds a single tag, t0, so no damaged copy may produce more than one.
    return "[Default]\r\nCDMajor=7\r\nCDSoftwareBuild=312\r\n[Tags]\r\nt0=A#B\r\n[Index]\r\nI0=E60301\r\n";
}

void readEveryPage(const QByteArray& file)
{
    SeitenStream stream(IntelliStream::FromBytes(file));
    PageRecord record;
    // Pages 0 and PageCount()+1 lie outside the file's page range, yet they must still parse into
    // a page that has at least its end atom.
    for (int page = 0; page <= stream.PageCount() + 1; ++page) {
        stream.ReadPage(page, record);
        const PageModel model = PageModel::Parse(record, { stream.FormatVersion(), true });
        ASSERT_GE(model.AtomCount(), 1);
        ASSERT_EQ(model.atom(model.AtomCount()).code, Token::EndOfPage);
        for (int n = 1; n <= model.WordCount(); ++n) {
            const PageWord& word = model.word(n);
            ASSERT_LE(word.lastAtom, model.AtomCount());
            ASSERT_LE(word.firstAtom, word.lastAtom);
        }
    }
}

void everyDamage(const QByteArray& bytes, const std::function<void(const QByteArray&)>& check)
{
    // The lengths run from 0 to size-1, so the undamaged file itself is never passed here.
    for (qsizetype length = 0; length < bytes.size(); ++length)
        check(bytes.left(length));
    QByteArray changed = bytes;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        for (int value = 0; value < 256; ++value) {
            if (value == static_cast<unsigned char>(bytes[i]))
                continue;
            changed[i] = static_cast<char>(value);
            check(changed);
        }
        changed[i] = bytes[i];
    }
}

}

TEST(Robustness, EveryTruncationAndByteChangeOfTextDkiReadsSafely)
{
    const QByteArray file = fixtureTextDki();
    // Staying under 120 bytes caps the work at 119 prefixes plus at most 119×255 changed copies.
    ASSERT_LT(file.size(), 120);
    everyDamage(file, [](const QByteArray& damaged) { readEveryPage(damaged); });
}

TEST(Robustness, EveryTruncationAndByteChangeOfTheInfoFileReadsSafely)
{
    everyDamage(fixtureInfo(), [](const QByteArray& damaged) {
        const VolumeInfo info = VolumeInfo::Parse(damaged, [](int) { return true; });
        ASSERT_LE(info.tags.size(), 1);
    });
}
