#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

namespace folianto::testing {

// Lets pending paints and layouts happen before a window is grabbed.
inline void Settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
}

// Lets the program run until `done` holds, at most `ms` milliseconds; a walk
// waits for what it needs this way, never for a fixed time, so that it holds
// on a loaded machine and loses no time on an idle one.
template <typename Done>
bool WaitUntil(Done done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(10);
    }
    return true;
}

// With FOLIANTO_SCREENSHOTS naming a folder, saves the window there as
// NAME.png (for the manual's pictures); true when nothing was asked or saved.
inline bool SaveScreenshot(QWidget& window, const char* name)
{
    const QString folder = qEnvironmentVariable("FOLIANTO_SCREENSHOTS");
    if (folder.isEmpty())
        return true;
    Settle();
    return window.grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"), "PNG");
}

}
