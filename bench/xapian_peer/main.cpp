// The peer comparison: the same page texts indexed with Xapian (each screen
// page one document, its words lower case with their positions) and the same
// queries run on both engines in one run. Prints one table per volume: our time
// to deliver every hit; Xapian's time to deliver every matching page; Xapian's
// time to deliver every hit (the positions read from its position lists of each
// matching page, phrase and NEAR hits worked out from them by our hit rule);
// and both ratios.
//
//   xapian_peer [VOLUME ...] [--runs N]
//
// Without VOLUME the synthetic volume of the benchmarks is used (built into the
// build tree when missing). Xapian's database is built once per volume and kept
// in ~/.cache/folianto-bench (see xapianFolder).
// Xapian's headers must come before Qt's (Qt defines "slots" and friends).
#include <xapian.h>

#include "SearchBenchVolumes.h"

#include "app/Cp1252.h"
#include "search/Index.h"
#include "search/IndexFileSource.h"
#include "search/TokenPositions.h"
#include "volume/Band.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace folianto;
using namespace folianto::bench;

std::string utf8(QByteArrayView cp1252)
{
    return FromCp1252(cp1252).toStdString();
}

// The words of every page as our index holds them (the same lower-case words
// the page parse gives), markers left out, positions counted from 1 per page.
// Written into a folder beside `path` and renamed at the end, so that an
// interrupted build never leaves a database that looks complete.
// Positions skipped at the end of a paragraph, more than the widest window.
constexpr Xapian::termpos RegionGap = 1024;
// Changes with what the database holds, so that an older one is not reused.
constexpr char DatabaseLayout[] = "pages, positions, gaps at paragraph ends";

bool buildXapian(const IndexFiles& index, const QString& path)
{
    // Xapian writes its postings out every XAPIAN_FLUSH_THRESHOLD documents
    // (10,000 by default); each flush merges into the tables on disk, which
    // made the build of 100,000 pages take most of an hour. Two flushes keep
    // the memory to about a gigabyte and the build to a few minutes.
    if (qEnvironmentVariableIsEmpty("XAPIAN_FLUSH_THRESHOLD"))
        qputenv("XAPIAN_FLUSH_THRESHOLD", "50000");
    QElapsedTimer timer;
    timer.start();
    const QString building = path + QStringLiteral(".building");
    QDir(building).removeRecursively();
    QDir().mkpath(QFileInfo(building).absolutePath());
    std::fprintf(stderr, "Building the Xapian database of %d pages in %s ...\n", index.PageCount(), qPrintable(path));
    {
        // Not synced to disk on the way: an interrupted build is thrown away.
        Xapian::WritableDatabase db(building.toStdString(), Xapian::DB_CREATE_OR_OVERWRITE | Xapian::DB_NO_SYNC);
        std::vector<std::string> spelling(static_cast<std::size_t>(index.SlotCount()) + 1);
        std::vector<std::uint32_t> tokens;
        const int progressEvery = std::max(1, index.PageCount() / 10);
        for (std::int32_t page = 1; page <= index.PageCount(); ++page) {
            tokens.resize(static_cast<std::size_t>(index.TokensOnPage(page)));
            const int n = index.LoadTokens(index.FirstTokenOfPage(page), tokens, true);
            Xapian::Document doc;
            Xapian::termpos position = 0;
            for (int i = 0; i < n; ++i) {
                const std::uint32_t token = tokens[static_cast<std::size_t>(i)];
                if (IndexFormat::IsMarker(token)) {
                    // Our phrases and "&" windows never run on past the end
                    // of the bounding region (a paragraph): a gap wider than
                    // any window keeps Xapian's from doing so either.
                    if (IndexToken::WordId(token) == IndexToken::RegionClose(IndexToken::NoKind))
                        position += RegionGap;
                    continue;
                }
                const std::uint32_t id = IndexFormat::WordIdOf(token);
                if (id >= spelling.size())
                    continue;
                std::string& term = spelling[id];
                if (term.empty())
                    term = utf8(index.Spelling(id));
                if (!term.empty())
                    doc.add_posting(term, ++position);
            }
            db.add_document(doc);
            if (page % progressEvery == 0 || page == index.PageCount()) {
                std::fprintf(stderr, "  Xapian: %d of %d pages, %.1f s\n", page, index.PageCount(),
                    static_cast<double>(timer.elapsed()) / 1000.0);
            }
        }
        db.commit();
        db.close();
    }
    QDir(path).removeRecursively();
    if (!QDir().rename(building, path)) {
        std::fprintf(stderr, "cannot rename %s to %s\n", qPrintable(building), qPrintable(path));
        return false;
    }
    std::fprintf(stderr, "Xapian database built in %.1f s\n", static_cast<double>(timer.elapsed()) / 1000.0);
    return true;
}

// Where the Xapian database of a volume is kept: in the user's cache folder
// (FOLIANTO_BENCH_CACHE to choose another), under a name made of the volume's
// index files (names, sizes, times of change), so that a rebuilt volume gets a
// new database and an unchanged one is never indexed twice.
QString benchCache()
{
    QString cache = qEnvironmentVariable("FOLIANTO_BENCH_CACHE");
    if (cache.isEmpty())
        cache = QDir::homePath() + QStringLiteral("/.cache/folianto-bench");
    return cache;
}

QString xapianFolder(const QString& volume)
{
    const QString cache = benchCache();
    QCryptographicHash key(QCryptographicHash::Sha1);
    key.addData(QByteArrayView(DatabaseLayout));
    key.addData(QFileInfo(volume).absoluteFilePath().toUtf8());
    const QFileInfoList files = QDir(volume + QStringLiteral("/Data"))
                                    .entryInfoList({ QStringLiteral("Index.*") }, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        key.addData(file.fileName().toUtf8());
        key.addData(QByteArray::number(file.size()));
        key.addData(QByteArray::number(file.lastModified().toMSecsSinceEpoch()));
    }
    return cache + QStringLiteral("/xapian-") + QFileInfo(volume).fileName() + QLatin1Char('-')
        + QString::fromLatin1(key.result().toHex().left(16));
}

enum class PeerKind { Word, Phrase, Near, Prefix };

struct PeerQuery
{
    const char* name;
    QByteArray ours;
    int distance = 0;
    Xapian::Query xapian;
    PeerKind kind = PeerKind::Word;
    std::vector<std::string> terms; // Word: one; Phrase, Near: two; Prefix: the prefix
};

// The positions of `term` on page `doc`, ascending (1-based, words only).
void positionsOf(const Xapian::Database& db, Xapian::docid doc, const std::string& term, std::vector<Xapian::termpos>& out)
{
    out.clear();
    for (Xapian::PositionIterator it = db.positionlist_begin(doc, term); it != db.positionlist_end(doc, term); ++it)
        out.push_back(*it);
}

// Every hit as our engine defines it, from Xapian's position lists: a word hit
// per position; a phrase hit where the second word follows the first; a NEAR
// hit for every position of the first word that has the second within
// `distance` words before it or within `distance` words after it (itself
// included). Xapian's documents are pages, so nothing reaches across a page edge.
std::int64_t hitsOnPage(const Xapian::Database& db, Xapian::docid doc, const PeerQuery& query,
    const std::vector<std::string>& expanded, std::vector<Xapian::termpos>& a, std::vector<Xapian::termpos>& b)
{
    switch (query.kind) {
    case PeerKind::Word:
        positionsOf(db, doc, query.terms[0], a);
        return static_cast<std::int64_t>(a.size());
    case PeerKind::Prefix: {
        std::int64_t hits = 0;
        for (const std::string& term : expanded) {
            positionsOf(db, doc, term, a);
            hits += static_cast<std::int64_t>(a.size());
        }
        return hits;
    }
    case PeerKind::Phrase:
    case PeerKind::Near: {
        positionsOf(db, doc, query.terms[0], a);
        positionsOf(db, doc, query.terms[1], b);
        // A phrase needs the second word at p + 1, NEAR anywhere in p - d .. p + d.
        const bool phrase = query.kind == PeerKind::Phrase;
        const auto d = static_cast<Xapian::termpos>(query.distance);
        std::int64_t hits = 0;
        std::size_t j = 0;
        for (const Xapian::termpos p : a) {
            const Xapian::termpos low = phrase ? p + 1 : (p > d ? p - d : 0);
            const Xapian::termpos high = phrase ? p + 1 : p + d;
            while (j < b.size() && b[j] < low)
                ++j;
            if (j < b.size() && b[j] <= high)
                ++hits;
        }
        return hits;
    }
    }
    return 0;
}

template <typename F>
double bestMs(int runs, F&& run)
{
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

// Compares both engines on one volume; false when its index cannot be read.
// The program's resident size in megabytes (Linux), 0 when unknown.
double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

bool compareOn(const QString& volumeFolder, int runs)
{
    const QString volume = QFileInfo(volumeFolder).absoluteFilePath();
    Band band(volume);
    const std::shared_ptr<const Index> index = band.SearchIndex();
    const auto* source = index ? dynamic_cast<const IndexFileSource*>(&index->Source()) : nullptr;
    if (!index || !index->Available() || !source) {
        std::fprintf(stderr, "Index liegt nicht vor: %s\n", qPrintable(volume));
        return false;
    }
    const IndexFiles& files = source->Files();
    {
        // The word positions are built on a thread of their own on the first
        // search; here they are built first, so that every run uses them.
        QElapsedTimer timer;
        timer.start();
        const std::shared_ptr<const TokenPositions> positions = source->PreparePositions();
        if (positions) {
            // Read from the cache file, the lists stay in the mapped file
            // (shared, counted in the resident size, but not the program's own).
            const double tokens = std::max(1, positions->TokenCount());
            std::printf("Word positions built or read from the cache in %.3f s: %.2f bytes per token, %.2f of them "
                        "in the program's own memory (%lld tokens, %.1f MB); resident size now %.0f MB\n",
                static_cast<double>(timer.nsecsElapsed()) / 1e9, static_cast<double>(positions->ByteSize()) / tokens,
                static_cast<double>(positions->PrivateByteSize()) / tokens,
                static_cast<long long>(positions->TokenCount()), static_cast<double>(positions->ByteSize()) / 1e6,
                residentMegabytes());
        }
    }

    const QString xapianPath = xapianFolder(volume);
    if (!QFileInfo::exists(xapianPath + QStringLiteral("/iamglass")) && !buildXapian(files, xapianPath))
        return false;
    Xapian::Database db(xapianPath.toStdString());
    if (db.get_doccount() != static_cast<Xapian::doccount>(files.PageCount())) {
        db.close();
        if (!buildXapian(files, xapianPath))
            return false;
        db = Xapian::Database(xapianPath.toStdString());
    }

    const QueryWords words = pickQueryWords(files);
    const std::string common = utf8(words.common);
    const std::string second = utf8(words.second);
    const std::string rare = utf8(words.rare);
    const std::vector<std::string> pair { common, second };
    const std::vector<PeerQuery> queries {
        { "exact word (rare)", words.rare, 0, Xapian::Query(rare), PeerKind::Word, { rare } },
        { "exact word (common)", words.common, 0, Xapian::Query(common), PeerKind::Word, { common } },
        { "phrase of two common words", words.common + ' ' + words.second, 0,
            Xapian::Query(Xapian::Query::OP_PHRASE, pair.begin(), pair.end(), 2), PeerKind::Phrase, pair },
        { "a&b within 20 words (NEAR)", words.common + '&' + words.second, 20,
            Xapian::Query(Xapian::Query::OP_NEAR, pair.begin(), pair.end(), 21), PeerKind::Near, pair },
        { "prefix haus*", "haus*", 0, Xapian::Query(Xapian::Query::OP_WILDCARD, "haus"), PeerKind::Prefix,
            { "haus" } },
    };

    std::printf("Volume: %s (%d pages)\n", qPrintable(volume), files.PageCount());
    std::printf("Best of %d runs each, after one warm-up run; both engines measured in turn in the same run.\n\n", runs);
    // Columns are padded by characters, not bytes: the words may hold umlauts.
    const auto cell = [](const QString& text, int width, bool right) {
        return (right ? text.rightJustified(width) : text.leftJustified(width)).toStdString();
    };
    const auto row = [&](const QStringList& cells) {
        static const int widths[] = { 27, 24, 9, 9, 8, 9, 9, 9, 7, 7 };
        std::string line = "|";
        for (qsizetype i = 0; i < cells.size(); ++i)
            line += ' ' + cell(cells[i], widths[i], i >= 2) + " |";
        std::printf("%s\n", line.c_str());
    };
    row({ "query", "expression", "our hits", "ours ms", "X pages", "X pg ms", "X hits", "X hit ms", "r pages",
        "r hits" });
    row({ QString(27, '-'), QString(24, '-'), QString(9, '-'), QString(9, '-'), QString(8, '-'), QString(9, '-'),
        QString(9, '-'), QString(9, '-'), QString(7, '-'), QString(7, '-') });
    for (const PeerQuery& query : queries) {
        SearchRequest request;
        request.expression = query.ours;
        request.distance = query.distance;
        qint64 ourHits = 0;
        const auto runOurs = [&] {
            ourHits = 0;
            SearchStart start = index->StartSearch(request);
            SearchHit hit;
            while (start.search && start.search->NextHit(nullptr, 0, hit))
                ++ourHits;
        };
        const auto matchingPages = [&] {
            Xapian::Enquire enquire(db);
            enquire.set_query(query.xapian);
            enquire.set_weighting_scheme(Xapian::BoolWeight());
            enquire.set_docid_order(Xapian::Enquire::ASCENDING);
            return enquire.get_mset(0, db.get_doccount());
        };
        Xapian::doccount pages = 0;
        const auto runXapianPages = [&] {
            const Xapian::MSet matches = matchingPages();
            pages = 0;
            Xapian::docid last = 0;
            for (Xapian::MSetIterator it = matches.begin(); it != matches.end(); ++it) {
                last = *it;
                ++pages;
            }
            (void)last;
        };
        std::int64_t xapianHits = 0;
        std::vector<Xapian::termpos> a;
        std::vector<Xapian::termpos> b;
        const auto runXapianHits = [&] {
            // Wildcard terms are expanded once per search, as Xapian's own
            // wildcard query does.
            std::vector<std::string> expanded;
            if (query.kind == PeerKind::Prefix) {
                for (Xapian::TermIterator t = db.allterms_begin(query.terms[0]); t != db.allterms_end(query.terms[0]);
                     ++t)
                    expanded.push_back(*t);
            }
            xapianHits = 0;
            if (query.kind == PeerKind::Word || query.kind == PeerKind::Prefix) {
                // A word's pages are its posting list: each page's positions
                // are read from there, no matching set is needed.
                const std::vector<std::string>& terms = query.kind == PeerKind::Word ? query.terms : expanded;
                for (const std::string& term : terms) {
                    for (Xapian::PostingIterator it = db.postlist_begin(term); it != db.postlist_end(term); ++it) {
                        for (Xapian::PositionIterator p = it.positionlist_begin(); p != it.positionlist_end(); ++p)
                            ++xapianHits;
                    }
                }
                return;
            }
            const Xapian::MSet matches = matchingPages();
            for (Xapian::MSetIterator it = matches.begin(); it != matches.end(); ++it)
                xapianHits += hitsOnPage(db, *it, query, expanded, a, b);
        };
        runOurs();
        runXapianPages();
        runXapianHits();
        const double ours = bestMs(runs, runOurs);
        const double peerPages = bestMs(runs, runXapianPages);
        const double peerHits = bestMs(runs, runXapianHits);
        const auto ratio = [&](double peer) { return QString::number(peer > 0 ? ours / peer : 0.0, 'f', 2); };
        row({ QString::fromLatin1(query.name), FromCp1252(query.ours), QString::number(ourHits),
            QString::number(ours, 'f', 3), QString::number(pages), QString::number(peerPages, 'f', 3),
            QString::number(xapianHits), QString::number(peerHits, 'f', 3), ratio(peerPages), ratio(peerHits) });
    }
    std::printf("\nOurs delivers every hit (page and word number). X pages: Xapian delivers every matching page;\n"
                "X hits: Xapian delivers every hit, read from the position lists of the matching pages.\n"
                "r pages, r hits = ours / Xapian; below 1 ours is faster.\n\n");
    return true;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int runs = 5;
    if (const qsizetype at = args.indexOf(QStringLiteral("--runs")); at >= 0 && at + 1 < args.size()) {
        runs = std::max(1, args[at + 1].toInt());
        args.remove(at, 2);
    }
    if (args.isEmpty()) {
        if (!ensureSyntheticVolume()) {
            std::fprintf(stderr, "synthetic volume missing (word list /usr/share/dict/ngerman?)\n");
            return 1;
        }
        args.append(syntheticFolder());
    }
    // Our word positions are kept beside Xapian's databases, as the reader
    // keeps them in the user's cache folder.
    IndexFileSource::SetPositionsCacheFolder(benchCache() + QStringLiteral("/positions"));
    bool ok = true;
    for (const QString& volume : args) {
        // The synthetic volume named explicitly is built as well when missing.
        if (QFileInfo(volume).absoluteFilePath() == QFileInfo(syntheticFolder()).absoluteFilePath()
            && !ensureSyntheticVolume()) {
            std::fprintf(stderr, "synthetic volume missing (word list /usr/share/dict/ngerman?)\n");
            ok = false;
            continue;
        }
        ok = compareOn(volume, runs) && ok;
    }
    return ok ? 0 : 1;
}
