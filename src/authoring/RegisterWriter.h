#pragma once

#include <QByteArray>

#include <vector>

namespace folianto::authoring {

// One keyword of the register and the screen page it points to.
struct RegisterEntry
{
    QByteArray keyword; // the volume's 8-bit text; no "#", no line end
    char group = 'A';   // "A" is the first group
    int page = 0;
};

// "Data/Lemmata.txt": one line "keyword#<group><page>" per entry, CR LF line
// ends. The reader sorts; the lines keep the given order. Throws
// std::invalid_argument for an entry the reader would skip or misread.
QByteArray WriteLemmata(const std::vector<RegisterEntry>& entries);

}
