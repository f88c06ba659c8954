#pragma once

// The synthetic volumes the search benchmarks and the peer comparison run on,
// built once into the build tree, and the query classes measured on them.

#include "authoring/SyntheticVolume.h"
#include "search/IndexFiles.h"
#include "volume/VolumeFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <cstdio>
#include <optional>
#include <vector>

namespace folianto::bench {

inline QString syntheticFolder()
{
    return QStringLiteral(FOLIANTO_SYNTHETIC_DIR);
}

// Builds the 100,000-page volume when it is missing; prints the build time.
inline bool ensureSyntheticVolume()
{
    static const bool ready = [] {
        if (QFile::exists(syntheticFolder() + QStringLiteral("/Data/Index.ttx")))
            return true;
        std::fprintf(stderr, "Building the synthetic volume (100000 pages, 30000000 words) ...\n");
        QElapsedTimer timer;
        timer.start();
        authoring::SyntheticOptions options;
        options.pages = 100000;
        options.words = 30000000;
        options.outDir = syntheticFolder();
        const bool ok = authoring::WriteSyntheticVolume(options);
        std::fprintf(stderr, "... %s in %.1f s\n", ok ? "built" : "failed", timer.elapsed() / 1000.0);
        return ok;
    }();
    return ready;
}

// 50 smaller volumes (1,000 pages, 300,000 words each, every one with its own
// word order) for the library search.
inline QString libraryFolder()
{
    return syntheticFolder() + QStringLiteral("-library");
}

inline constexpr int LibraryVolumes = 50;

inline bool ensureSyntheticLibrary()
{
    static const bool ready = [] {
        for (int v = 0; v < LibraryVolumes; ++v) {
            const QString folder = libraryFolder() + QStringLiteral("/Band%1").arg(v + 1, 2, 10, QLatin1Char('0'));
            if (QFile::exists(folder + QStringLiteral("/Data/Index.ttx")))
                continue;
            authoring::SyntheticOptions options;
            options.pages = 1000;
            options.words = 300000;
            options.outDir = folder;
            options.seed = static_cast<std::uint32_t>(v + 1);
            if (!authoring::WriteSyntheticVolume(options))
                return false;
        }
        return true;
    }();
    return ready;
}

// The words the query classes use, taken from the volume's own word list: the
// two that stand on the most pages, and a rare one (on a handful of pages).
struct QueryWords
{
    QByteArray common;
    QByteArray second;
    QByteArray rare;
};

inline QueryWords pickQueryWords(const IndexFiles& index)
{
    QueryWords words;
    std::uint32_t best = 0;
    std::uint32_t next = 0;
    for (std::optional<WordRecord> r = index.FirstRecord(); r; r = index.NextRecord(*r)) {
        if (r->pageCount > best) {
            words.second = words.common;
            next = best;
            best = r->pageCount;
            words.common = r->word.toByteArray();
        } else if (r->pageCount > next) {
            next = r->pageCount;
            words.second = r->word.toByteArray();
        }
        if (words.rare.isEmpty() && r->pageCount >= 5 && r->pageCount <= 10 && r->word.size() >= 6)
            words.rare = r->word.toByteArray();
    }
    return words;
}

}
