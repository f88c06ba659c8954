#pragma once

#include "search/MappedFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace folianto {

class Links;

// The sigla of a volume: the printed editions its pages are matched with, and
// for each the mapping from a book page to a screen page ("sigel.lib"), or
// in older volumes a plain list "sigel.dat" resolved through the link index.
class Sigels
{
public:
    struct Result
    {
        std::int32_t screenPage = 0; // 0: not found
        int index = -1;              // the siglum's list position; -1 unknown or plain form
    };

    // `dataFolder` is the volume's data folder (with trailing "/"), `links` may be null.
    Sigels(QString dataFolder, Links* links);

    bool EnsureLoaded();
    bool HasBookPages();
    QList<QByteArray> ListNames();
    Result BookPageToScreenPage(QByteArrayView siglum, std::uint16_t bookPage);

    static constexpr std::uint32_t Magic = 0x001924CC;

private:
    struct Siglum
    {
        QByteArray name;
        QByteArray key; // the name in lower case: names are told apart without case
        std::uint32_t offset = 0;
        std::uint32_t count = 0;
    };
    bool loadBinary(const QString& path);
    bool loadPlain(const QString& path);
    void keepSorted(std::vector<Siglum> sigla);
    int find(QByteArrayView name) const;

    QString m_dataFolder;
    Links* m_links;
    int m_loadState = 0;
    bool m_binary = true;
    std::optional<MappedFile> m_file;
    QList<Siglum> m_sigla;
    int m_shift = 18;
};

}
