#pragma once

#include "annotations/PassageVolume.h"

#include <QByteArray>
#include <QByteArrayList>

#include <optional>
#include <vector>

namespace folianto {

class Prompts;
class Record;
class Stellen;

struct ConversionOutcome
{
    bool completed = false; // every passage was walked
    bool cancelled = false;
    int processed = 0;
    int converted = 0;      // found again in the current text
};

// Passage text made fit for searching: punctuation and symbols become
// blanks, the rest is lower case with single blanks.
QByteArray NormaliseForSearch(QByteArrayView text);

// Searches the words as a growing phrase (stop words stand as "*"; the last
// word is never used, it may be cut) until exactly one place has it. Nothing
// when a search fails, finds nothing, or still finds several places when the
// words run out.
std::optional<IndexPosition> FindPhrase(PassageVolume& volume, const QByteArrayList& words);

// Finds the given passages of the table (records of it) again in the volume's
// current text by their words and sets their page, atoms, titles, concordance
// and context anew. A passage that is not found goes to page 1, atoms 1..1.
// Every given passage is walked, whatever filter the table has. Progress and
// cancelling go through the wait window of `prompts`; on cancel or failure
// the passages not walked yet keep their old values, and the caller is
// expected to drop the whole load.
ConversionOutcome ConvertPassages(PassageVolume& volume, Stellen& table, const std::vector<Record*>& passages,
    Prompts& prompts);

}
