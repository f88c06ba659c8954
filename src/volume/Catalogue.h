#pragma once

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
};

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

private:
    std::vector<Edition> m_editions;
    ServerData m_server;
};

}
