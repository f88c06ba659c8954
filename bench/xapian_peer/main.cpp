// The peer comparison: the same page texts indexed with Xapian (each screen
// page one document, its words lower case with their positions) and the same
// queries run on both engines in one run. Prints one table: our time to deliver
// every hit, Xapian's time to deliver every matching page, and their ratio.
//
//   xapian_peer [VOLUME] [--runs N]
//
// Without VOLUME the synthetic volume of the benchmarks is used (built into the
// build tree when missing). Xapian's database is built once beside the volume.
// Xapian's headers must come before Qt's (Qt defines "slots" and friends).
#include <xapian.h>

#include "SearchBenchVolumes.h"

#include "app/Cp1252.h"
#include "search/Index.h"
#include "search/IndexFileSource.h"
#include "volume/Band.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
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
void buildXapian(const IndexFiles& index, const std::string& path)
{
    QElapsedTimer timer;
    timer.start();
    Xapian::WritableDatabase db(path, Xapian::DB_CREATE_OR_OVERWRITE);
    std::vector<std::string> spelling(static_cast<std::size_t>(index.SlotCount()) + 1);
    std::vector<std::uint32_t> tokens;
    for (std::int32_t page = 1; page <= index.PageCount(); ++page) {
        tokens.resize(static_cast<std::size_t>(index.TokensOnPage(page)));
        const int n = index.LoadTokens(index.FirstTokenOfPage(page), tokens, true);
        Xapian::Document doc;
        Xapian::termpos position = 0;
        for (int i = 0; i < n; ++i) {
            const std::uint32_t token = tokens[static_cast<std::size_t>(i)];
            if (IndexFormat::IsMarker(token))
                continue;
            std::string& term = spelling[IndexFormat::WordIdOf(token)];
            if (term.empty())
                term = utf8(index.Spelling(IndexFormat::WordIdOf(token)));
            if (!term.empty())
                doc.add_posting(term, ++position);
        }
        db.add_document(doc);
        if (page % 20000 == 0)
            std::fprintf(stderr, "  Xapian: %d pages\n", page);
    }
    db.commit();
    std::fprintf(stderr, "Xapian database built in %.1f s\n", timer.elapsed() / 1000.0);
}

struct PeerQuery
{
    const char* name;
    QByteArray ours;
    int distance = 0;
    Xapian::Query xapian;
};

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
    QString volume = args.value(0);
    if (volume.isEmpty()) {
        if (!ensureSyntheticVolume()) {
            std::fprintf(stderr, "synthetic volume missing (word list /usr/share/dict/ngerman?)\n");
            return 1;
        }
        volume = syntheticFolder();
    }
    volume = QFileInfo(volume).absoluteFilePath();
    Band band(volume);
    const std::shared_ptr<const Index> index = band.SearchIndex();
    const auto* source = dynamic_cast<const IndexFileSource*>(&index->Source());
    if (!index->Available() || !source) {
        std::fprintf(stderr, "Index liegt nicht vor: %s\n", qPrintable(volume));
        return 1;
    }
    const IndexFiles& files = source->Files();

    const std::string xapianPath = (volume + QStringLiteral("-xapian")).toStdString();
    if (!QFileInfo::exists(QString::fromStdString(xapianPath) + QStringLiteral("/iamglass")))
        buildXapian(files, xapianPath);
    Xapian::Database db(xapianPath);
    if (db.get_doccount() != static_cast<Xapian::doccount>(files.PageCount())) {
        db.close();
        buildXapian(files, xapianPath);
        db = Xapian::Database(xapianPath);
    }

    const QueryWords words = pickQueryWords(files);
    const std::string common = utf8(words.common);
    const std::string second = utf8(words.second);
    const std::string rare = utf8(words.rare);
    const std::vector<std::string> pair { common, second };
    const std::vector<PeerQuery> queries {
        { "exact word (rare)", words.rare, 0, Xapian::Query(rare) },
        { "exact word (common)", words.common, 0, Xapian::Query(common) },
        { "phrase of two common words", words.common + ' ' + words.second, 0,
            Xapian::Query(Xapian::Query::OP_PHRASE, pair.begin(), pair.end(), 2) },
        { "a&b within 20 words (NEAR)", words.common + '&' + words.second, 20,
            Xapian::Query(Xapian::Query::OP_NEAR, pair.begin(), pair.end(), 21) },
        { "prefix haus*", "haus*", 0, Xapian::Query(Xapian::Query::OP_WILDCARD, "haus") },
    };

    std::printf("Volume: %s (%d pages)\n", qPrintable(volume), files.PageCount());
    std::printf("Best of %d runs each, after one warm-up run.\n\n", runs);
    // Columns are padded by characters, not bytes: the words may hold umlauts.
    const auto cell = [](const QString& text, int width, bool right) {
        return (right ? text.rightJustified(width) : text.leftJustified(width)).toStdString();
    };
    const auto row = [&](const QStringList& cells) {
        static const int widths[] = { 28, 36, 10, 10, 12, 10, 7 };
        std::string line = "|";
        for (qsizetype i = 0; i < cells.size(); ++i)
            line += ' ' + cell(cells[i], widths[i], i >= 2) + " |";
        std::printf("%s\n", line.c_str());
    };
    row({ "query", "expression", "our hits", "ours ms", "Xapian pages", "Xapian ms", "ratio" });
    row({ QString(28, '-'), QString(36, '-'), QString(10, '-'), QString(10, '-'), QString(12, '-'), QString(10, '-'),
        QString(7, '-') });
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
        Xapian::doccount pages = 0;
        const auto runXapian = [&] {
            Xapian::Enquire enquire(db);
            enquire.set_query(query.xapian);
            enquire.set_weighting_scheme(Xapian::BoolWeight());
            enquire.set_docid_order(Xapian::Enquire::ASCENDING);
            const Xapian::MSet matches = enquire.get_mset(0, db.get_doccount());
            pages = 0;
            Xapian::docid last = 0;
            for (Xapian::MSetIterator it = matches.begin(); it != matches.end(); ++it) {
                last = *it;
                ++pages;
            }
            (void)last;
        };
        runOurs();
        runXapian();
        const double ours = bestMs(runs, runOurs);
        const double peer = bestMs(runs, runXapian);
        row({ QString::fromLatin1(query.name), FromCp1252(query.ours), QString::number(ourHits),
            QString::number(ours, 'f', 3), QString::number(pages), QString::number(peer, 'f', 3),
            QString::number(peer > 0 ? ours / peer : 0.0, 'f', 1) });
    }
    std::printf("\nratio = ours / Xapian. Ours delivers every hit (page and word number); Xapian every matching page.\n");
    return 0;
}
