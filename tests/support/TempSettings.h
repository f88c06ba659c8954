/*
 * Gives one test its own settings file and documents folder inside a temporary directory that goes
 * away with the struct. It also gives a fixed work area and colour depth that environment()
 * reports as the screen. core() builds an AppCore on all three.
 */
#pragma once

#include "app/AppCore.h"

#include <QTemporaryDir>

#include <memory>

namespace folianto::testing {

// A settings file, a documents folder and a screen of their own for one test.
struct TempSettings
{
    QTemporaryDir dir;
    QRect workArea { 0, 0, 1600, 1000 };
    int colourDepth = 32;

    QString settingsFile() const { return dir.filePath(QStringLiteral("Tessaro4.conf")); }
    QString documents() const { return dir.filePath(QStringLiteral("Dokumente")); }

    GlobalsEnvironment environment(const QString& mountsFile = QStringLiteral("/nonexistent")) const
    {
        GlobalsEnvironment env;
        env.documentsFolder = documents();
        env.mountsFile = mountsFile;
        // The lambda captures `this`, so the returned environment and any AppCore built from it
        // must not outlive this struct.
        env.screen = [this] { return ScreenInfo { workArea, colourDepth }; };
        return env;
    }

    std::unique_ptr<AppCore> core() const { return std::make_unique<AppCore>(settingsFile(), environment()); }
};

}
