/*
 * Builds the three fixed pages of the test volume from encoded word lists and answers the other
 * volume queries with constants. Page numbers run from 1. Any other number gets the shared empty
 * page.
 */
#include "FuzzVolume.h"

namespace folianto::fuzz {

PageModel WordsPage(std::initializer_list<const char*> words)
{
    // Each word becomes byte 1, its length in one byte, its bytes, byte 0 and byte 1. The page
    // ends with byte 3.
    QByteArray text;
    for (const char* word : words) {
        const QByteArray bytes(word);
        text += char(1);
        text += static_cast<char>(bytes.size());
        text += bytes;
        text += char(0);
        text += char(1);
    }
    text += char(3);
    PageRecord record;
    record.text = text;
    record.length = static_cast<std::uint16_t>(text.size());
    // Parsed with format version 4 and the cyrillic flag off, the same two options the page text
    // harness passes.
    return PageModel::Parse(record, { 4, false });
}

FuzzVolume::FuzzVolume(int volumeNumber, int dataBuild)
    : m_volumeNumber(volumeNumber)
    , m_dataBuild(dataBuild)
    , m_empty(PageModel::Parse(PageRecord::Empty(), {}))
{
    m_pages.push_back(WordsPage({ "eins", "zwei", "drei", "vier" }));
    // A page with no words, holding only the closing byte.
    m_pages.push_back(WordsPage({}));
    // The literal is split so that the hex escape does not take in the following 'e'.
    m_pages.push_back(WordsPage({ "Haus", "und", "Hof", "Stra\xdf" "e", "\xe4rger" }));
}

const PageModel& FuzzVolume::Page(int page)
{
    // Page 0, negative pages and pages above 3 all get m_empty.
    return page >= 1 && page <= PageCount() ? m_pages[static_cast<std::size_t>(page - 1)] : m_empty;
}

std::array<QByteArray, 5> FuzzVolume::ContentsPath(int page)
{
    return { "Teil", page > 1 ? "Kapitel" : "", "", "", "Abschnitt" };
}

QString FuzzVolume::MarkCaption(int index)
{
    return index == 0 ? QStringLiteral("Rot") : QString();
}

PhraseHits FuzzVolume::SearchPhrase(const QByteArray&)
{
    return { true, 1, { 1, 2 } };
}

}
