#pragma once

#include "search/SearchMemorySource.h"
#include "search/SearchPageTokens.h"
#include "volume/PageModel.h"

#include <QByteArray>

#include <vector>

namespace folianto::test {

// Builds page texts token by token, parses them as the reader does and keeps
// their index tokens: words, region markers (tokens 129/130 with the kind) and
// plain markers (an index word without letters).
class SearchVolumeBuilder
{
public:
    SearchVolumeBuilder& Word(QByteArrayView text);
    SearchVolumeBuilder& Words(QByteArrayView blankSeparated);
    SearchVolumeBuilder& Open(int kind);
    SearchVolumeBuilder& Close(int kind);
    SearchVolumeBuilder& Marker();
    SearchVolumeBuilder& EndPage();

    // Every page, the current one ended if it has content.
    std::vector<std::vector<PageIndexToken>> Pages();
    // The parsed pages, for writing the same volume as index files.
    const std::vector<PageModel>& Models() const { return m_models; }
    MemoryIndexSource Source(bool regionTable = true);

private:
    QByteArray m_text;
    std::vector<std::vector<PageIndexToken>> m_pages;
    std::vector<PageModel> m_models;
};

}
