#pragma once

#include <QApplication>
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
