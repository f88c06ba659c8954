/*
 * Reports the primary screen's available area and colour depth, with 1024 x 768 at 32 bits as the
 * fallback.
 */
#include "app/ScreenInfo.h"

#include <QGuiApplication>
#include <QScreen>

namespace folianto {

ScreenInfo PrimaryScreenInfo()
{
    // A program built on QCoreApplication alone has no screens to ask, so it takes the fallback.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return { screen->availableGeometry(), screen->depth() };
    }
    return { QRect(0, 0, 1024, 768), 32 };
}

}
