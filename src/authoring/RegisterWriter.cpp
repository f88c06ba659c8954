/*
 * Serialises register entries into the lines of the register file, refusing any entry that would
 * not read back as written.
 */
#include "authoring/RegisterWriter.h"

#include <stdexcept>

namespace folianto::authoring {

QByteArray WriteLemmata(const std::vector<RegisterEntry>& entries)
{
    QByteArray text;
    for (const RegisterEntry& e : entries) {
        // The reader skips leading blanks; a keyword of blanks only would vanish.
        if (e.keyword.trimmed().isEmpty() || e.keyword.contains('#') || e.keyword.contains('\r')
            || e.keyword.contains('\n') || e.page <= 0 || e.group < 'A' || e.group > 'Z')
            throw std::invalid_argument("register entry the reader cannot take");
        text += e.keyword;
        text += '#';
        text += e.group;
        // The group letter and page number follow the "#" directly: keyword "Rom", group 'B' and
        // page 12 give "Rom#B12".
        text += QByteArray::number(e.page);
        text += "\r\n";
    }
    return text;
}

}
