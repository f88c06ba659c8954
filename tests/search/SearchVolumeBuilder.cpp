/*
 * Builds page texts as raw token bytes in m_text. EndPage appends the end-of-page token, parses
 * the page as the reader does, and keeps its index tokens and model.
 */
#include "SearchVolumeBuilder.h"

#include "volume/PageModel.h"
#include "volume/PageTokens.h"

namespace folianto::test {

SearchVolumeBuilder& SearchVolumeBuilder::Word(QByteArrayView text)
{
    m_text += char(Token::Word);
    // The length byte carries SpaceAfterFlag, so each word is followed by a blank.
    m_text += char(text.size() | Token::SpaceAfterFlag);
    m_text += text;
    return *this;
}

SearchVolumeBuilder& SearchVolumeBuilder::Words(QByteArrayView blankSeparated)
{
    for (const QByteArray& word : blankSeparated.toByteArray().split(' ')) {
        if (!word.isEmpty())
            Word(word);
    }
    return *this;
}

SearchVolumeBuilder& SearchVolumeBuilder::Open(int kind)
{
    // A region open is a CountedWordA token followed by the kind byte; Close uses CountedWordB the
    // same way.
    m_text += char(Token::CountedWordA);
    m_text += char(kind);
    return *this;
}

SearchVolumeBuilder& SearchVolumeBuilder::Close(int kind)
{
    m_text += char(Token::CountedWordB);
    m_text += char(kind);
    return *this;
}

SearchVolumeBuilder& SearchVolumeBuilder::Marker()
{
    // An index word of length 1 holding '-', which has no letters, yields a plain marker.
    m_text += char(Token::IndexWord);
    m_text += char(1);
    m_text += '-';
    return *this;
}

SearchVolumeBuilder& SearchVolumeBuilder::EndPage()
{
    QByteArray text = m_text;
    text += char(Token::EndOfPage);
    PageRecord record;
    // The record length is stored as 16 bits.
    record.length = static_cast<std::uint16_t>(text.size());
    record.text = text;
    const PageModel page = PageModel::Parse(record, PageParseOptions { 3, false });
    m_pages.push_back(IndexTokensOfPage(page));
    m_models.push_back(page);
    m_text.clear();
    return *this;
}

std::vector<std::vector<PageIndexToken>> SearchVolumeBuilder::Pages()
{
    // Repeated calls add no empty pages, since only pending text ends a page.
    if (!m_text.isEmpty())
        EndPage();
    return m_pages;
}

MemoryIndexSource SearchVolumeBuilder::Source(bool regionTable)
{
    return MemoryIndexSource(Pages(), regionTable);
}

}
