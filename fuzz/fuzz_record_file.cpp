// Record line files in every mode (tab-separated, quoted, both scrambled) with
// their header line, loaded into tables whose fields use every comparison
// type, so that loading also sorts through every comparison. First byte:
// mode and table shape; the rest: the file.
#include "database/DBException.h"
#include "database/MDB.h"
#include "database/MDBFile.h"
#include "database/Record.h"

#include "FuzzSupport.h"

#include <algorithm>

using namespace folianto;

namespace {

constexpr int Fields = 6;

void exercise(MDB& table)
{
    table.LoadFromFile();
    const int count = table.Count();
    for (int sortIndex = 0; sortIndex < Fields; ++sortIndex) {
        for (int row = 0; row < std::min(count, 20); ++row) {
            for (int f = 0; f < Fields; ++f)
                table.GetCellText(sortIndex, row, f);
        }
        table.FindFirst("a", sortIndex);
    }
    QString error;
    table.SetFilter("f0=\"a*\" | f1>3", 1, error);
    for (Record* record = table.GetFirstFilterRec(2); record; record = table.GetNextFilterRec()) { }
    table.SaveToFile(true);
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static constexpr int Modes[] = { FileModeTabs, FileModeTabsScrambled, FileModeQuoted, FileModeQuotedScrambled };
    const int mode = Modes[data[0] & 3];
    const bool bulk = data[0] & 4;
    const bool unique = data[0] & 8;
    const int typeShift = (data[0] >> 4) & 15;

    const QString path = fuzz::EmptiedFolder() + QStringLiteral("/table.tq");
    fuzz::Overwrite(path, fuzz::Bytes(data + 1, size - 1));

    MDB table(QStringLiteral("fuzz"), path, mode, Fields, bulk);
    static constexpr std::uint8_t Kinds[Fields] = { KindText, KindInteger, KindDate, KindMultiStrings, KindFlag, KindText };
    for (int f = 0; f < Fields; ++f) {
        const QByteArray name = "f" + QByteArray::number(f);
        // A key chain f0 > f1 > f2 > f4 > f5; lists of strings are never keys.
        const int nextField = f == 2 ? 4 : f + 1;
        const QByteArray next = (f == 3 || nextField >= Fields) ? QByteArray() : "f" + QByteArray::number(nextField);
        const int type = f == 3 ? 0 : (f * 3 + typeShift) % 17;
        table.AddField(name, QString::fromLatin1(name), Kinds[f], type, next, !(unique && f == 0), f % 2 == 0);
    }
    table.AddFieldDone();
    table.OnHeader = [](MDB&, QByteArrayList& header) {
        MDBFile::HeaderValue(header, "band");
        return true;
    };
    try {
        exercise(table);
    } catch (const DBException&) {
        // A refusal in the table's own words is an answer, not a fault.
    }
    return 0;
}

