#pragma once

#include "volume/VolumeTables.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace folianto {

// One edition of the series with what the program must know about it before
// (or without) reading its own files.
struct Edition
{
    int major = 0;
    int forum = 0;
    QString code;
    int registerKind = 0;  // 0 normal, 1 group 3 read as group 0, 2 no register
    QStringList registerGroups; // group names fixed here instead of the information file's
    QString infoPage;
    QString title;
    bool imagePreview = true;
    bool tables = false;
    int tablesFromMinor = 0; // tables only from this minor version on; 0: always
    bool encyclopedia = false;
    bool highResImages = false;
    bool widePositions = false;
    bool soundInRoot = false;
    bool cyrillicOnlyEscapes = false;
    // An early edition whose copied text keeps its soft line breaks (unless
    // its data name a software build); from this minor version on it joins
    // them like every other edition (0: never).
    bool keepsSoftBreaks = false;
    int joinsSoftBreaksFromMinor = 0;
    // Old-format data (before data build 300000) whose block pictures are
    // drawn opaque instead of with white as the transparent colour.
    bool opaqueOldPictures = false;
    // Pictures on the pages load in the largest resolution, not the normal one.
    bool largePagePictures = false;
    // Image collections on several discs: the first picture name of each
    // disc, disc "01" first. A picture lies on the last disc whose first
    // name is not after its own (compared in lower case).
    std::vector<QByteArray> imageDiscs;
    // Volumes of the loose picture layout whose picture lists show the
    // files "Images/1/*.bmp".
    bool looseGridPictures = false;
    // Installation from disc: the number of discs the volume spans (pictures
    // of the largest resolution lie on the further ones), the megabytes of
    // those pictures, the facsimile edition, and the name prefix of the
    // files of "Tables" that are copied with the volume.
    int discs = 1;
    int extraImagesMB = 0;
    bool facsimile = false;
    QString tablePrefix;
    std::vector<TableSlot> tableSet;     // the tables of the tables panel, in order
    std::optional<PersonsRule> persons;  // the volume's contribution to the persons table
};

// The disc ("01", "02", ...) that holds the large resolutions of a picture,
// by the first picture names of the discs; "01" without a table.
QString ImageDiscOf(const std::vector<QByteArray>& firstNames, const QByteArray& name);

// The maker's server as the catalogue names it: the folder of the news and
// update control file, the control file's name and the download page.
struct ServerData
{
    QString updateBase;
    QString controlFile;
    QString downloadPage;
};

// The catalogue of editions compiled into the program (data/catalogue.json).
class Catalogue
{
public:
    static const Catalogue& Builtin();
    // Nothing when the text is not a catalogue; `error` then says why.
    static std::optional<Catalogue> FromJson(const QByteArray& json, QString* error = nullptr);

    Catalogue() = default;
    explicit Catalogue(std::vector<Edition> editions, ServerData server = {})
        : m_editions(std::move(editions))
        , m_server(std::move(server))
    {
    }

    const std::vector<Edition>& editions() const { return m_editions; }
    const Edition* byMajor(int major) const;
    const ServerData& server() const { return m_server; }
    // The password of the search-information packages (".tqz").
    const QByteArray& packagePassword() const { return m_packagePassword; }
    void setPackagePassword(const QByteArray& password) { m_packagePassword = password; }

private:
    std::vector<Edition> m_editions;
    ServerData m_server;
    QByteArray m_packagePassword;
};

}
