#pragma once

#include "database/MDB.h"

#include <QByteArray>
#include <QFile>

namespace folianto::testing_db {

// Writes a table in any line mode, for reading tests of the modes the program
// itself never writes: 1 (scrambled tabs), 3 (quoted ";"), 4 (scrambled quoted).
// Values must not contain '"' or '#' in the quoted modes.
inline bool WriteTestFile(MDB& table, const QString& path, int mode)
{
    QByteArray bytes = "$$";
    for (const QByteArray& entry : table.Header())
        bytes += entry + '$';
    bytes += "\r\n";
    for (int row = 0; row < table.Count(); ++row) {
        const Record* record = table.GetRecord(row, table.MainKey());
        QByteArrayList fields;
        for (int f = 0; f < table.FieldCount(); ++f)
            fields.append(mode >= 3 ? '"' + record->GetField(f) + '"' : record->GetField(f));
        bytes += fields.join(mode >= 3 ? ';' : '\t') + "\r\n";
    }
    if (mode == 1 || mode == 4)
        for (char& c : bytes)
            if (c != '\0' && c != '\n' && c != '\r')
                c = static_cast<char>(31 - static_cast<unsigned char>(c));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}
