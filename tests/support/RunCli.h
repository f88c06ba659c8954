#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace folianto::testing {

// What one run of a program gave.
struct CliRun
{
    int exitCode = -1; // -1 when it did not finish in time
    QByteArray out;
    QByteArray err;
};

// One run of any program, in the given environment.
inline CliRun RunProgram(const QString& program, const QStringList& args,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(), int timeoutMs = 60000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, args);
    CliRun run;
    if (!process.waitForFinished(timeoutMs))
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// One run of the folianto-cli program as a user would start it.
inline CliRun RunCli(const QStringList& args, int timeoutMs = 60000)
{
    return RunProgram(QStringLiteral(FOLIANTO_BIN_DIR "/folianto-cli"), args,
        QProcessEnvironment::systemEnvironment(), timeoutMs);
}

}
