#pragma once

#include "database/MDB.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <limits>

namespace folianto {

class PassageVolume;
class Prompts;

// The values of one passage as the table stores them: Windows-1252 text.
struct PassageValues
{
    QByteArray spalte1;
    QByteArray spalte2;
    QByteArray spalte3;
    int page = 0;
    int first = 0;
    int last = 0;
    QByteArray konkLabel;
    int konkNumber = 0;
    QByteArray colour;  // "rot", "blau", "grün", "gelb"
    QByteArray comment; // stored form (EncodeComment)
    QByteArray pretext;
    QByteArray text;
    QByteArray posttext;
};

// How a passage file load ended. Only Loaded adds passages; every other end
// leaves the table as it was before the load.
enum class PassageLoad {
    Loaded,
    Missing,           // no such file
    Unreadable,        // the file could not be read
    WrongVolume,       // "band" is not the volume's number
    NeedsConversion,   // another data version while conversion is not allowed
    ConversionFailed,  // the ".alt" copy or the conversion failed
    ConversionCancelled,
    Incomplete,        // damaged: only the passages before the damage were read
};

struct PassageLoadResult
{
    PassageLoad status = PassageLoad::Missing;
    int passages = 0;  // passages added
    int converted = 0; // of them found again in the current text
    QString altCopy;   // the copy of the file as it was, when converted
};

// A table of passages of one volume: "mark" (kind 0, the coloured marks),
// "such" (kind 1, kept search hits) or "them" (kind 2, topic hits with a
// score). Passage files record the volume number and the data version they
// were made for; a file of another data version is converted on loading.
class Stellen : public MDB
{
public:
    enum Kind { MarkKind = 0, SuchKind = 1, ThemKind = 2 };
    // Field numbers of kinds 0 and 1.
    enum Field {
        FSeite = 0, FSpalte1, FSpalte2, FSpalte3, FKonk, FFarbe, FKommentar, FPretext, FText, FPosttext,
        FAtomvon, FAtombis
    };
    // Field number of the score in kind 2 (seite and the spalten as above).
    static constexpr int FProzent = 4;
    static constexpr int MaxPassages = 160000;

    explicit Stellen(int tableKind);

    int TableKind() const { return m_tableKind; }
    // Attaches the table to a volume (and takes its number and captions).
    void SetBand(PassageVolume* volume);
    PassageVolume* GetBand() const { return m_volume; }
    int VolumeNumber() const { return m_volumeNumber; }
    void SetVolumeNumber(int number);
    bool NeedsConversion() const { return m_needsConversion; }
    bool AllowConversion() const { return m_allowConversion; }

    // False when the table is full; TABs, line ends and NUL bytes in the
    // values become blanks, since they would break the passage file.
    bool AddPassage(const PassageValues& values);
    bool AddTopicPassage(QByteArrayView spalte1, QByteArrayView spalte2, QByteArrayView spalte3, int page,
        int percent);
    // Removes every passage of exactly this page and atom range, of any colour.
    void DeletePassage(int page, int first, int last);
    void DeleteColour(int colourIndex);

    // Adds the passages of a file to the table. Refusals and failures are
    // told through `prompts` and leave the table as it was; a file of another
    // data version is converted (after a copy of it was made) only when
    // `allowConversion` is set.
    PassageLoadResult LoadPassages(const QString& fileName, bool allowConversion, Prompts& prompts);
    // Writes the whole table; build -1: the volume's data version. False when
    // the file was not written completely (the old one then stays and the
    // table stays Modified).
    bool SavePassages(const QString& fileName, int build = -1);
    // Writes the passages to a file of their own without making it the
    // table's file: name, header and the changed state stay as they were
    // (a copy kept against a crash is not a save).
    bool SaveCopy(const QString& fileName);

    QString DivisionCaption() const;

    static QByteArray EncodeComment(QByteArrayView shown);
    static QByteArray DecodeComment(QByteArrayView stored);
    static QByteArray KonkText(QByteArrayView label, int number);
    static QString PassageExtension(int volumeNumber);
    static QString OldPassageExtension(int volumeNumber);
    // The three titles a passage of this page gets: level 1, level 3 (or 2),
    // and the deepest title.
    static std::array<QByteArray, 3> PassageTitles(PassageVolume& volume, int page);
    // Where the copy of a file that is about to be converted goes: the name
    // with ".alt", or ".alt2", ".alt3", ... when that exists already; empty
    // when no free name is left.
    static QString FreeAltName(const QString& fileName);
    // The file name itself when no such file exists, else the first free one
    // of "name (2).ext", "name (3).ext", ...; empty when none is left.
    static QString FreeFileName(const QString& fileName);

private:
    bool checkHeader(const QByteArrayList& header);
    void setCaptions();
    PassageLoadResult loadPassages(const QString& fileName, Prompts& prompts);

    int m_tableKind;
    PassageVolume* m_volume = nullptr;
    // No file's "band" matches a table that was given no volume number (a
    // missing "band" reads as the largest integer).
    int m_volumeNumber = std::numeric_limits<int>::min();
    bool m_needsConversion = false;
    bool m_allowConversion = false;
    // Why the header was refused (for the result of the load).
    PassageLoad m_headerVerdict = PassageLoad::Loaded;
};

}
