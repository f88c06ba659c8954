// Record filter expressions: normalising, parsing against a table's fields
// and evaluating on every record, with the patterns, fuzzy matches and date
// comparisons they may hold. Also the pattern and fuzzy matchers on their
// own: input "pattern<TAB>text" after the first line break.
#include "database/BoolTree.h"
#include "database/DBException.h"
#include "database/ExprStruct.h"
#include "database/FuzzyString.h"
#include "database/MDB.h"
#include "database/Record.h"

#include "FuzzSupport.h"

#include <memory>

using namespace folianto;

namespace {

MDB& sampleTable()
{
    static const std::unique_ptr<MDB> table = [] {
        auto t = std::make_unique<MDB>(QStringLiteral("personen"), QString(), 0, 5, false);
        t->AddField("name", QStringLiteral("Name"), KindText, 3, "jahr", true, true);
        t->AddField("jahr", QStringLiteral("Jahr"), KindInteger, 10, "", true, true);
        t->AddField("datum", QStringLiteral("Datum"), KindDate, 7, "", true, true);
        t->AddField("orte", QStringLiteral("Orte"), KindMultiStrings, 0, "", true, true);
        t->AddField("frau", QStringLiteral("Frau"), KindFlag, 0, "", true, true);
        t->AddFieldDone();
        for (const char* line : { "M\xfcller, Hans\t1749\t12.3.1749\t;Berlin;Wien;\t0",
                 "Meier, Anna\t1500\tum 1500\t;K\xf6ln;\t1", "\"Quote\"\t-300\t2. H\xe4lfte 16. Jh.\t\t1",
                 "\t\t\t\t" }) {
            auto record = std::make_unique<Record>(*t);
            record->ParseLine(QByteArray("\t") + line);
            t->AddRecord(record);
        }
        return t;
    }();
    return *table;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray all = fuzz::Bytes(data, size);
    const qsizetype cut = all.indexOf('\n');
    const QByteArray expression = cut < 0 ? all : all.left(cut);

    MDB& table = sampleTable();
    mdbquery::BoolTree::Normalize(expression);
    try {
        mdbquery::BoolTree tree;
        if (tree.Parse(expression, table)) {
            for (Record* record = table.GetFirstFilterRec(0); record; record = table.GetNextFilterRec())
                tree.Matches(*record);
        }
        QString error;
        table.SetFilter(expression, 1, error);
        table.SetFilter(QByteArray(), 0, error);
    } catch (const DBException&) {
        // A refusal in the table's own words is an answer, not a fault.
    }

    if (cut >= 0) {
        const QByteArray rest = all.mid(cut + 1);
        const qsizetype tab = rest.indexOf('\t');
        const QByteArray pattern = tab < 0 ? rest : rest.left(tab);
        const QByteArray text = tab < 0 ? QByteArray("M\xfcller") : rest.mid(tab + 1);
        mdbquery::ExprStruct compiled;
        if (compiled.Compile(pattern))
            compiled.Match(text);
        FuzzyString fuzzy;
        fuzzy.SetPattern(pattern);
        fuzzy.Score(text);
    }
    return 0;
}
