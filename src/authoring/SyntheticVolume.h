#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace folianto::authoring {

struct SyntheticOptions
{
    int pages = 10;
    qint64 words = 1000;
    QString outDir;
    QString wordListPath = QStringLiteral("/usr/share/dict/ngerman");
    std::uint32_t seed = 1;
};

// A heading of the synthetic text, for the contents tree.
struct SyntheticHeading
{
    int page = 0;
    int level = 0; // 0: the first level below the volume title
    QString title;
};

// Replaces the writing of the contents tree "Data/Tree.dki" (tests that want
// to see the headings); without it the generator writes the tree itself.
using ContentsTreeHook = std::function<bool(const QString& treePath, const std::vector<SyntheticHeading>& headings)>;

// Builds a volume of German-looking text: words drawn from the word list with
// a Zipf distribution, paragraphs bounded by region kind 255, a heading region
// (kind 0, "Titel") at the top of every page, the information file, the
// full-text index and the contents tree (a heading every ten pages). Pages above 65,535 take the edition with the wide packing.
// Returns false with a German message in `error`.
bool WriteSyntheticVolume(const SyntheticOptions& options, const ContentsTreeHook& contentsTree = {},
    QString* error = nullptr);

}
