// Copying a volume of 1 GB from its disc folder into a library, against a
// plain `cp -r` of the same files on the same machine. The disc is made once
// (a text of 600 MB and 100 pictures of 4 MB, not sparse) and kept in the
// build tree; both copies run with a warm cache. The counter "ratio_to_cp"
// is cp's time divided by ours: 1 means as fast as cp.
#include "volume/Baende.h"
#include "volume/Band.h"
#include "volume/BandCopy.h"
#include "volume/Catalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace folianto;

namespace {

// One mebibyte, 1,048,576 bytes; every size below is a multiple of it.
constexpr qint64 MB = 1024 * 1024;

QString benchRoot()
{
    return QDir::cleanPath(QStringLiteral(FOLIANTO_SYNTHETIC_DIR "/../volume-copy-bench"));
}

// Creates the parent folders and writes whole 1 MB blocks, so `bytes` is rounded up to the next
// MB. Seeding with the byte count gives files of equal size the same content. Writing random data
// keeps the file from being sparse. If the file cannot be opened, the function returns without
// writing.
void writeFile(const QString& path, qint64 bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QByteArray block(static_cast<qsizetype>(MB), Qt::Uninitialized);
    QRandomGenerator random(static_cast<quint32>(bytes));
    for (qint64 done = 0; done < bytes; done += MB) {
        // fillRange counts quint32 words, so one block takes 1,048,576 / 4 = 262,144 values.
        random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        file.write(block);
    }
}

QString disc()
{
    const QString root = benchRoot() + QStringLiteral("/cd");
    // bild099 is the last file written, so its presence is taken to mean the whole disc is
    // complete. Otherwise the folder is removed and rebuilt from scratch.
    if (QFileInfo::exists(root + QStringLiteral("/Images/1/bild099.bmp")))
        return root;
    QDir(root).removeRecursively();
    QDir().mkpath(root + QStringLiteral("/Data"));
    QFile info(root + QStringLiteral("/Data/Tessaro.txt"));
    if (info.open(QIODevice::WriteOnly))
        info.write("[Default]\r\nCDMajor=12\r\n");
    info.close();
    writeFile(root + QStringLiteral("/Data/Text.dki"), 600 * MB);
    writeFile(root + QStringLiteral("/Data/Index.htx"), 24 * MB);
    for (int i = 0; i < 100; ++i)
        writeFile(root + QStringLiteral("/Images/1/bild%1.bmp").arg(i, 3, 10, QLatin1Char('0')), 4 * MB);
    return root;
}

// The target is removed before and after the copy, so cp always writes into a folder that does not
// yet exist and leaves nothing behind. cp's exit status is ignored.
double secondsOfCp(const QString& from, const QString& to)
{
    QDir(to).removeRecursively();
    QElapsedTimer clock;
    clock.start();
    QProcess::execute(QStringLiteral("cp"), { QStringLiteral("-r"), from, to });
    const double seconds = clock.nsecsElapsed() / 1e9;
    QDir(to).removeRecursively();
    return seconds;
}

// Only CopyToFolder is timed by `clock`. The cp run and the setup happen while timing is paused.
// The counters are averaged per run, and the ratio is cp's time over ours: cp 2.0 s against ours
// 2.5 s gives 0.8.
void BM_CopyVolumeAgainstCp(benchmark::State& state)
{
    const QString from = disc();
    const QString library = benchRoot() + QStringLiteral("/Bibliothek");
    QDir(library).removeRecursively();
    QDir().mkpath(library);
    Baende baende(nullptr, Catalogue::Builtin(), library);
    double ours = 0;
    double cp = 0;
    int runs = 0;
    // One untimed cp run beforehand, so that the first measured iteration already reads from a
    // warm cache.
    secondsOfCp(from, benchRoot() + QStringLiteral("/cp-copy")); // warms the cache
    for (auto _ : state) {
        state.PauseTiming();
        cp += secondsOfCp(from, benchRoot() + QStringLiteral("/cp-copy"));
        QDir(library + QStringLiteral("/Zitate")).removeRecursively();
        Band volume(from + QLatin1Char('/'));
        volume.LoadInfo();
        BandCopy copy(volume, baende, library, {});
        // Called before ResumeTiming, so whatever it computes stays outside the timed copy.
        copy.CopySizeMB();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        const bool ok = copy.CopyToFolder(baende.ByMajor(12)->RootPath(), false);
        ours += clock.nsecsElapsed() / 1e9;
        ++runs;
        // A failed copy still counts as a run. The error messages are joined with spaces into the
        // skip reason, and the loop stops.
        if (!ok) {
            state.SkipWithError(copy.Errors().join(QLatin1Char(' ')).toUtf8().constData());
            break;
        }
    }
    QDir(library).removeRecursively();
    // No counters are set when nothing was measured, which also avoids a division by zero.
    if (runs == 0 || ours <= 0)
        return;
    state.counters["ours_s"] = ours / runs;
    state.counters["cp_s"] = cp / runs;
    state.counters["ratio_to_cp"] = cp / ours;
}
BENCHMARK(BM_CopyVolumeAgainstCp)->Unit(benchmark::kMillisecond)->Iterations(3);

}

int main(int argc, char** argv)
{
    // A QCoreApplication exists before any benchmark runs, which BENCHMARK_MAIN would not create.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
