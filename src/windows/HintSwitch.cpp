#include "windows/HintSwitch.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QToolTip>

namespace folianto {

namespace {

// Swallows the tooltip events of all widgets while hints are off; widgets
// keep their tooltip texts, so switching hints on again needs nothing else.
class HintFilter : public QObject
{
public:
    using QObject::QObject;
    bool shown = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!shown && event->type() == QEvent::ToolTip)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// One filter per application object; it goes with the application.
HintFilter* filter()
{
    static QPointer<HintFilter> instance;
    if (!instance) {
        instance = new HintFilter(qApp);
        qApp->installEventFilter(instance);
    }
    return instance;
}

}

void SetHintsShown(bool shown)
{
    if (!qApp)
        return;
    filter()->shown = shown;
    if (!shown)
        QToolTip::hideText();
}

bool HintsShown()
{
    return !qApp || filter()->shown;
}

}
