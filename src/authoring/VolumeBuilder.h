#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace folianto::authoring {

struct BuildResult
{
    bool ok = false;
    QString error;       // German, with the source line where there is one
    QStringList warnings;
    int pages = 0;
};

// Builds a complete volume folder from a source file (docs/volume-source.md):
// information file, page text, contents tree, full-text index with its
// regions, register, sigla, links index, image container, HTML store, tables
// and cover. An existing output folder is replaced only when it holds a
// volume; any other non-empty folder is refused. `progress` hears German
// status lines for the standard error stream. Needs a QGuiApplication.
BuildResult BuildVolume(const QString& sourcePath, const QString& outDir,
    const std::function<void(const QString&)>& progress = {});

}
