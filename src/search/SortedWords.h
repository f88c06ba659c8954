#pragma once

#include "search/IndexFiles.h"

#include <QByteArrayView>

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

namespace folianto {

// The sound records of a word list in byte order of their words, so that the
// words beginning with a prefix are found without reading every record (the
// order of the list itself is the order of the hash slots).
class SortedWords
{
public:
    // Nothing when `stop` was requested before the end.
    static std::unique_ptr<SortedWords> Build(const IndexFiles& files, std::stop_token stop = {});

    // Every record whose word begins with `prefix`, in byte order, until
    // `visit` returns false.
    void VisitPrefix(const IndexFiles& files, QByteArrayView prefix,
        const std::function<bool(const WordRecord&)>& visit) const;
    int Count() const { return static_cast<int>(m_offsets.size()); }

private:
    std::vector<std::uint32_t> m_offsets; // record offsets, sorted by word
};

}
