#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <vector>

namespace folianto {

class PassageVolume;
class Prompts;

// One passage of the earlier text format of passage files.
struct OldPassage
{
    QByteArray spalte1;
    QByteArray spalte2;
    QByteArray spalte3;
    int page = 1;
    int first = 1;
    int last = 1;
    QByteArray konkLabel;
    int konkNumber = 0;
    QByteArray colour;
    QByteArrayList commentLines;
};

struct OldPassageFile
{
    bool valid = false;
    int volumeNumber = 0;
    std::vector<OldPassage> passages;
};

// Reads a passage file of the earlier text format: a first line naming the
// volume ("Folianto 1.0", "Folianto Band 7, ..." or "Folianto Band 12..."),
// then per passage the three titles, the page, the atom range ("a-b" or one
// number), the concordance label and number, the colour and comment lines up
// to "###". A passage with fewer than nine lines left is not read.
OldPassageFile ReadOldPassages(QByteArrayView bytes);

enum class OldConversion {
    Converted,
    Unreadable,
    Invalid,           // "Die Stellendatei ist ungültig."
    OtherVolume,       // "Die Stellendatei ist nicht für diesen Band der Folianto."
    NoConversionFile,  // the earlier data version's conversion file is missing or damaged
    TargetExists,      // never overwritten
    SaveFailed,
};

// Turns a passage file of the earlier format into a current passage file made
// for the earlier data version; loading that file afterwards converts its
// passages to the current text. Messages go through `prompts`.
class StellenConv
{
public:
    // The data version of files of the earlier format. (Volumes whose earlier
    // editions came in several versions would let the user pick one; none of
    // the volumes this program reads does.)
    static constexpr int OldDataVersion = 1;

    static OldConversion Convert(PassageVolume& volume, const QString& oldFile, const QString& newFile,
        Prompts& prompts);
    // The name the converted file gets: the old name with the current passage
    // extension, numbered when such a file exists already.
    static QString ConvertedFileName(const QString& oldFile, int volumeNumber);
};

}
