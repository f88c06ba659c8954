/*
 * Hands addresses to the desktop's default handler and reports whether that succeeded.
 */
#include "windows/WidgetShell.h"

#include <QDesktopServices>

namespace folianto {

bool WidgetShell::Open(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

}
