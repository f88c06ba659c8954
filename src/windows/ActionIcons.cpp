#include "windows/ActionIcons.h"

#include <QFile>

static void initActionIcons()
{
    // The icons live in a static library: their resource must be registered by hand.
    Q_INIT_RESOURCE(actionicons);
}

namespace folianto {

QIcon ActionIcon(const char* themeName, const char* ownName)
{
    static const bool registered = [] {
        initActionIcons();
        return true;
    }();
    (void)registered;
    QIcon own;
    if (ownName) {
        const QString file = QStringLiteral(":/icons/actions/%1.svg").arg(QLatin1String(ownName));
        if (QFile::exists(file))
            own = QIcon(file);
    }
    if (themeName)
        return QIcon::fromTheme(QLatin1String(themeName), own);
    return own;
}

}
