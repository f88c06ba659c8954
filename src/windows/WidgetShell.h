/*
 * The Shell that opens addresses through the desktop.
 */
#pragma once

#include "app/Shell.h"

namespace folianto {

class WidgetShell : public Shell
{
public:
    bool Open(const QUrl& url) override;
};

}
