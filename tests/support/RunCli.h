#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace folianto::testing {

// One run of the folianto-cli program as a user would start it.
struct CliRun
{
    int exitCode = -1; // -1 when it did not finish in time
    QByteArray out;
    QByteArray err;
};

inline CliRun RunCli(const QStringList& args, int timeoutMs = 60000)
{
    QProcess process;
    process.start(QStringLiteral(FOLIANTO_BIN_DIR "/folianto-cli"), args);
    CliRun run;
    if (!process.waitForFinished(timeoutMs))
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

}
