// The full-text index of a volume as one set: the information file (which
// declares the region kinds), hash table, word list, token file, postings and
// region file, opened through the volume object and searched with a fuzzed
// expression and a few fixed ones. Parts, in this order: "Tessaro.txt",
// ".htx", ".wlx", ".ttx", ".plx", ".set", then the search (first byte:
// options, the rest: the expression).
#include "search/Index.h"
#include "search/IndexFileSource.h"
#include "volume/Band.h"

#include "FuzzSupport.h"

#include <QStringList>

using namespace folianto;

namespace {

void runSearch(const Index& index, SearchRequest request)
{
    SearchStart start = index.StartSearch(request);
    if (start.result != SearchReady)
        return;
    SearchHit hit;
    for (int hits = 0; hits < 200 && start.search->NextHit(nullptr, 3, hit); ++hits) { }
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The volume is never on a disc; without this every volume object would
    // read the system's mount table again.
    qputenv("FOLIANTO_CD_ROOTS", "/nonexistent-disc");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<QByteArray> parts = fuzz::SplitParts(data, size, 7);
    // One volume folder for every input: its six files hold the input's parts
    // (empty when the input lacks them), and nothing here writes others.
    static const QString folder = [] {
        const QString path = fuzz::ScratchFolder();
        fuzz::WriteFile(path, QStringLiteral("Data/Tessaro.txt"), {});
        // A text volume is told by this file alone; without it every volume
        // object would list the folder in search of it.
        fuzz::WriteFile(path, QStringLiteral("Data/Text.dki"), {});
        return path;
    }();
    static const QStringList files = [] {
        QStringList names { folder + QStringLiteral("/Data/Tessaro.txt") };
        for (const char* extension : { "htx", "wlx", "ttx", "plx", "set" })
            names << folder + QStringLiteral("/Data/Index.") + QLatin1String(extension);
        for (const QString& name : names)
            fuzz::Overwrite(name, {});
        return names;
    }();
    // Most mutations change one file: the others keep what they hold.
    static std::vector<QByteArray> written(static_cast<std::size_t>(files.size()));
    for (int i = 0; i < files.size(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (written[k] != parts[k]) {
            fuzz::Overwrite(files[i], parts[k]);
            written[k] = parts[k];
        }
    }

    Band band(folder);
    band.LoadInfo();
    const std::shared_ptr<const Index> index = band.SearchIndex();
    if (!index || !index->Available())
        return 0;

    const QByteArray& search = parts[6];
    const std::uint8_t options = search.isEmpty() ? 0 : static_cast<std::uint8_t>(search[0]);
    SearchRequest request;
    request.expression = search.mid(1);
    request.caseSensitive = options & 1;
    request.phonetic = options & 2;
    request.distance = (options & 4) ? 3 : 0;
    if (options & 8) {
        request.useFilter = true;
        request.kind = (options >> 4) & 7;
    }
    if (options & 0x80) {
        request.firstPage = 2;
        request.lastPage = 3;
    }
    runSearch(*index, request);

    // The words of the index itself, so that searches reach postings and
    // tokens even when the fuzzer has not yet guessed a stored word.
    const auto* source = dynamic_cast<const IndexFileSource*>(&index->Source());
    if (source) {
        const IndexFiles& files = source->Files();
        int words = 0;
        for (auto record = files.FirstRecord(); record && words < 4; record = files.NextRecord(*record), ++words) {
            SearchRequest byWord;
            byWord.expression = record->word.toByteArray();
            byWord.caseSensitive = options & 1;
            runSearch(*index, byWord);
            files.Pages(*record);
        }
        for (qint64 t = 1; t <= std::min<qint64>(files.TokenCount(), 64); ++t) {
            files.Token(t);
            files.PageOfToken(t);
            files.WordNumberOf(t);
        }
    }
    for (const char* fixed : { "a*", "\"a b\"", "a & !b" }) {
        SearchRequest other;
        other.expression = fixed;
        runSearch(*index, other);
    }
    return 0;
}
