// folianto-cli search: the full-text search of one volume or of every volume
// below a library folder, the latter searched in parallel.
#include "app/Cp1252.h"
#include "cli/Command.h"
#include "search/IDs.h"
#include "search/Index.h"
#include "volume/Band.h"
#include "volume/VolumeFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <optional>

namespace folianto::cli {

namespace {

// Printed for any malformed option or wrong argument count, always with exit code 2.
constexpr const char* Usage = "Aufruf: folianto-cli search (BANDORDNER | --library ORDNER) \"AUSDRUCK\" [--distance N] "
                              "[--case] [--tolerant] [--regions K,...] [--pages A-B] [--count] [--limit N] "
                              "[--context W] [--json]\n";

struct SearchOptions
{
    // Cp1252 bytes of the last positional argument.
    QByteArray expression;
    // Read from --distance within 0 to 1023.
    int distance = 0;
    bool caseSensitive = false;
    bool tolerant = false;
    QStringList regions; // kind numbers or kind names
    int firstPage = 1;
    // The largest int, so without --pages the range has no upper end.
    int lastPage = 0x7FFFFFFF;
    bool countOnly = false;
    qint64 limit = -1; // every hit
    // Words of context per hit, 0 to 100; none are fetched when only counting.
    int context = 5;
};

// page and word alone identify a hit; merging and de-duplication compare just these two.
struct VolumeHit
{
    int page = 0;
    int word = 0;
    QByteArray context;
};

struct VolumeResult
{
    // The volume's path relative to the library folder, or the folder's own name.
    QString name;
    // Set to the index's start result, or to SearchNoIndex when the volume has no index.
    int code = SearchReady;
    qint64 count = 0;
    std::vector<VolumeHit> hits;
    // Non-empty only for an unknown region kind in a single-volume search. The caller checks it
    // before code.
    QString error;
};

// Removes "--name VALUE" from the arguments; false when the value is missing.
bool takeOption(QStringList& args, const QString& name, std::optional<QString>& value)
{
    // Only the first occurrence of the name is taken.
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return true;
    // The name was the last argument, so its value is missing.
    if (at + 1 >= args.size())
        return false;
    value = args[at + 1];
    args.remove(at, 2);
    return true;
}

// Works like takeOption, but the value must parse as an integer within low and high. An absent
// option leaves number at its default. An out-of-range value is still stored, but the false result
// stops the caller before it is used.
bool takeNumber(QStringList& args, const QString& name, qint64 low, qint64 high, qint64& number)
{
    std::optional<QString> text;
    if (!takeOption(args, name, text))
        return false;
    if (!text)
        return true;
    bool ok = false;
    number = text->toLongLong(&ok);
    return ok && number >= low && number <= high;
}

bool takePages(QStringList& args, SearchOptions& options)
{
    std::optional<QString> text;
    if (!takeOption(args, QStringLiteral("--pages"), text))
        return false;
    if (!text)
        return true;
    // "5" gives pages 5 to 5, "5-" gives 5 to the end and "5-9" gives 5 to 9. "-3" fails because
    // the empty first part is no number; "9-5" and "1-2-3" fail the final check.
    const QStringList parts = text->split(QLatin1Char('-'));
    bool okFirst = false;
    bool okLast = true;
    options.firstPage = parts.value(0).toInt(&okFirst);
    if (parts.size() == 2 && !parts[1].isEmpty())
        options.lastPage = parts[1].toInt(&okLast);
    else if (parts.size() == 1)
        options.lastPage = options.firstPage;
    return parts.size() <= 2 && okFirst && okLast && options.firstPage >= 1 && options.lastPage >= options.firstPage;
}

// A kind named by its number or by its key or display text.
std::optional<int> kindOf(const QString& wanted, const QStringList& kinds)
{
    // A number must lie between 0 and NoKind minus 1; it is not checked against the tags the
    // volume declares.
    bool number = false;
    const int k = wanted.toInt(&number);
    if (number)
        return k >= 0 && k < IndexToken::NoKind ? std::optional<int>(k) : std::nullopt;
    // A tag's kind is its position in the list, so only the first NoKind tags can be named. Names
    // are compared trimmed and case-insensitively with both the key text and the display text.
    for (qsizetype i = 0; i < kinds.size() && i < IndexToken::NoKind; ++i) {
        if (IDs::KeyText(kinds[i]).trimmed().compare(wanted, Qt::CaseInsensitive) == 0
            || IDs::DisplayText(kinds[i]).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

// One search of the volume's index; hits go to `result` up to the limit, all are counted.
int runOne(const Index& index, const SearchOptions& options, std::optional<int> kind, VolumeResult& result)
{
    SearchRequest request;
    request.expression = options.expression;
    request.firstPage = options.firstPage;
    request.lastPage = options.lastPage;
    request.distance = options.distance;
    request.caseSensitive = options.caseSensitive;
    request.phonetic = options.tolerant;
    // With a kind, the filter restricts hits to regions of that kind.
    if (kind) {
        request.useFilter = true;
        request.kind = *kind;
    }
    // Any start result other than ready is returned as the volume's code, with no hits recorded.
    SearchStart start = index.StartSearch(request);
    if (start.result != SearchReady)
        return start.result;
    // When only counting, no context words are fetched.
    const int contextWords = options.countOnly ? 0 : options.context;
    SearchHit hit;
    // result.count is added to, not reset, so each call needs a fresh result. The loop also ends
    // once limit hits are seen, so with --limit the count never exceeds it.
    while ((options.limit < 0 || result.count < options.limit) && start.search->NextHit(nullptr, contextWords, hit)) {
        ++result.count;
        if (!options.countOnly)
            result.hits.push_back({ hit.page, hit.wordNumber, std::move(hit.context) });
    }
    return SearchReady;
}

// `strictKinds`: a kind the volume does not declare is an error; in a library
// search it only gives no hits in that volume.
VolumeResult searchVolume(const QString& root, const QString& name, const SearchOptions& options, bool strictKinds)
{
    VolumeResult result;
    result.name = name;
    // Each call opens its own Band, so parallel library searches share no volume object.
    Band band(root);
    const std::shared_ptr<const Index> index = band.SearchIndex();
    if (!index->Available()) {
        result.code = SearchNoIndex;
        return result;
    }
    // Without --regions a single unfiltered search fills the result directly.
    if (options.regions.isEmpty()) {
        result.code = runOne(*index, options, std::nullopt, result);
        return result;
    }
    // Several kinds: the hits of each, merged in text order; a hit inside
    // regions of two kinds counts once.
    for (const QString& wanted : options.regions) {
        const std::optional<int> kind = kindOf(wanted, band.GetTags());
        if (!kind) {
            // In a library search an unknown kind is skipped, so a volume without that kind simply
            // contributes nothing for it.
            if (!strictKinds)
                continue;
            result.error = QStringLiteral("Unbekannte Bereichsart: %1").arg(wanted);
            return result;
        }
        VolumeResult part;
        // Hits are listed even for --count, because overlapping hits can only be removed by
        // comparing positions. Each per-kind search still stops at the limit. The first limit hits
        // of the merged order all lie within those lists, so the truncation below is exact.
        SearchOptions listing = options;
        listing.countOnly = false;
        result.code = runOne(*index, listing, kind, part);
        if (result.code != SearchReady)
            return result;
        result.hits.insert(result.hits.end(), part.hits.begin(), part.hits.end());
    }
    // Sorted by page, then word. The sort is stable and unique keeps the first of each run, so a
    // duplicate keeps the context of the kind listed first. Example: a hit at page 4, word 17,
    // found by two kinds, appears once.
    std::stable_sort(result.hits.begin(), result.hits.end(),
        [](const VolumeHit& a, const VolumeHit& b) { return std::pair(a.page, a.word) < std::pair(b.page, b.word); });
    result.hits.erase(std::unique(result.hits.begin(), result.hits.end(),
                          [](const VolumeHit& a, const VolumeHit& b) { return a.page == b.page && a.word == b.word; }),
        result.hits.end());
    if (options.limit >= 0 && static_cast<qint64>(result.hits.size()) > options.limit)
        result.hits.resize(static_cast<std::size_t>(options.limit));
    // Counted after de-duplication and truncation, so the count is exact up to the limit.
    result.count = static_cast<qint64>(result.hits.size());
    if (options.countOnly)
        result.hits.clear();
    return result;
}

bool isVolume(const QString& path)
{
    // A folder counts as a volume when it holds Data/Index.htx.
    const VolumeFolder folder(path);
    return folder.exists(u"Data/Index.htx");
}

// The volumes at or below `root` (a volume's own subfolders are not searched),
// in path order.
QStringList volumesBelow(const QString& root)
{
    QStringList volumes;
    // Breadth-first. A folder found to be a volume is taken without looking into its subfolders.
    QStringList pending { root };
    while (!pending.isEmpty()) {
        const QString dir = pending.takeFirst();
        if (isVolume(dir)) {
            volumes.append(dir);
            continue;
        }
        const QFileInfoList children = QDir(dir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QFileInfo& child : children) {
            // Symbolic links are not followed, so a link cannot make a folder be searched twice or
            // lead into a loop.
            if (!child.isSymLink())
                pending.append(child.absoluteFilePath());
        }
    }
    // Sorted case-insensitively by full path, so the output order does not depend on traversal
    // order.
    std::sort(volumes.begin(), volumes.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return volumes;
}

QString messageOf(int code)
{
    // Every code other than the two named ones, SearchNoIndex included, is reported as a missing
    // index.
    switch (code) {
    case SearchSyntaxError:
        return QStringLiteral("Fehler im Ausdruck.");
    case SearchBadDistance:
        return QStringLiteral("Fehler.");
    default:
        return QStringLiteral("Index liegt nicht vor.");
    }
}

int runSearch(QStringList args)
{
    SearchOptions options;
    // Flags are removed first, then options with values. What remains must be the expression,
    // preceded by the volume folder unless --library is given.
    const bool json = TakeFlag(args, QStringLiteral("--json"));
    options.caseSensitive = TakeFlag(args, QStringLiteral("--case"));
    options.tolerant = TakeFlag(args, QStringLiteral("--tolerant"));
    options.countOnly = TakeFlag(args, QStringLiteral("--count"));
    std::optional<QString> library;
    std::optional<QString> regions;
    qint64 distance = 0;
    qint64 context = options.context;
    // The chain stops at the first malformed option. The ranges keep the later casts to int exact.
    const bool ok = takeOption(args, QStringLiteral("--library"), library)
        && takeOption(args, QStringLiteral("--regions"), regions)
        && takeNumber(args, QStringLiteral("--distance"), 0, 1023, distance)
        && takeNumber(args, QStringLiteral("--limit"), 0, INT32_MAX, options.limit)
        && takeNumber(args, QStringLiteral("--context"), 0, 100, context) && takePages(args, options);
    if (!ok || args.size() != (library ? 1 : 2)) {
        PrintError(QString::fromLatin1(Usage));
        return 2;
    }
    options.distance = static_cast<int>(distance);
    options.context = static_cast<int>(context);
    if (regions)
        options.regions = regions->split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The expression is always the last remaining argument.
    options.expression = ToCp1252(args.last());

    // Made absolute so that relativeFilePath below and the printed folder name are well defined
    // for inputs such as ".".
    const QString target = QFileInfo(library ? *library : args.first()).absoluteFilePath();
    if (!QFileInfo(target).isDir()) {
        PrintError(QStringLiteral("Kein Ordner: %1\n").arg(target));
        return 1;
    }
    std::vector<VolumeResult> results;
    if (library) {
        const QStringList volumes = volumesBelow(target);
        const QDir base(target);
        // blockingMapped runs searchVolume on the global thread pool and waits for all volumes.
        // Results come back in the order of volumes, so output stays in path order. options and
        // base are captured by reference and outlive the blocking call.
        results = QtConcurrent::blockingMapped<std::vector<VolumeResult>>(volumes, [&](const QString& root) {
            const QString name = base.relativeFilePath(root);
            // When the library folder is itself a volume, relativeFilePath gives ".", so the
            // folder's own name is used instead.
            return searchVolume(root, name == QStringLiteral(".") ? QFileInfo(root).fileName() : name, options, false);
        });
    } else {
        // A single volume is searched with strict kinds, so an unknown region kind is an error.
        results.push_back(searchVolume(target, QFileInfo(target).fileName(), options, true));
    }

    qint64 count = 0;
    QJsonArray hits;
    QString text;
    for (const VolumeResult& result : results) {
        // The first error ends the command with exit code 1 and prints no results, not even hits
        // already collected from earlier volumes.
        if (!result.error.isEmpty()) {
            PrintError(result.error + QLatin1Char('\n'));
            return 1;
        }
        // A library holds volumes without an index too; a single volume must have one.
        if (result.code == SearchNoIndex && library)
            continue;
        if (result.code != SearchReady) {
            PrintError(messageOf(result.code) + QLatin1Char('\n'));
            return 1;
        }
        for (const VolumeHit& hit : result.hits) {
            // The limit also applies across volumes: each volume already stopped at it, and this
            // check caps the total.
            if (options.limit >= 0 && count >= options.limit)
                break;
            ++count;
            const QString context = FromCp1252(hit.context).trimmed();
            if (json)
                hits.append(QJsonObject { { QStringLiteral("volume"), result.name },
                    { QStringLiteral("page"), hit.page }, { QStringLiteral("word"), hit.word },
                    { QStringLiteral("context"), context } });
            else
                text += QStringLiteral("%1\t%2\t%3\t%4\n").arg(result.name).arg(hit.page).arg(hit.word).arg(context);
        }
        // With --count the hit lists are empty, so the per-volume counts are summed instead.
        if (options.countOnly)
            count += result.count;
    }
    // Example: a limit of 10 with volumes counting 7 and 6 sums to 13 and prints 10.
    if (options.countOnly && options.limit >= 0)
        count = std::min(count, options.limit);
    if (json) {
        // JSON always carries both count and hits; with --count, hits is an empty array.
        QJsonObject out { { QStringLiteral("count"), count } };
        out.insert(QStringLiteral("hits"), hits);
        Print(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
    } else if (options.countOnly) {
        Print(QString::number(count) + QLatin1Char('\n'));
    } else {
        Print(text);
    }
    return 0;
}

const CommandRegistration searchCommand({ "search",
    "(BANDORDNER | --library ORDNER) \"AUSDRUCK\" [--distance N] [--case] [--tolerant] [--regions K,...] "
    "[--pages A-B] [--count] [--limit N] [--context W] [--json]",
    "Volltextsuche in einem Band oder in allen Bänden eines Ordners", runSearch });

}

}
