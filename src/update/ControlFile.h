#pragma once

#include "update/QuillonNews.h"

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace folianto {

// What the server's control file "TessaroQuillon.xml" announces.
struct ControlFileContent
{
    std::vector<QuillonNews> news; // in file order; items without headline are left out
    int newsVersion = 0;           // "newslist" version, 0 when absent or not a number
    int softwareVersion = 0;       // "software" version: the newest program build
    QString redirectAddress;       // "redirect" url, empty when absent
};

// Reads the elements "news", "newslist", "software" and "redirect" from their
// opening or empty-element tags; everything else (other elements, closing
// tags, tags that do not parse) is passed over. Nothing when the text holds
// none of these elements at all: then it is not a control file (an error page
// of a proxy, say), and acting on it as "nothing new" would hide the failure.
std::optional<ControlFileContent> ReadControlFile(QByteArrayView text);

}
