/*
 * Small widget helpers: telling whether the style is themed, clearing stale hover looks on
 * buttons, and naming controls for screen readers.
 */
#include "windows/WidgetUtil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QWidget>

namespace folianto {

bool ThemesActive()
{
    // Without a QApplication instance there is no widget style, so the answer is false.
    const QStyle* style = qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::style() : nullptr;
    return style && style->name().compare(QLatin1String("windows"), Qt::CaseInsensitive) != 0;
}

void ResetHover(QWidget* container)
{
    if (!container)
        return;
    const QPoint pointer = QCursor::pos();
    for (QAbstractButton* control : container->findChildren<QAbstractButton*>()) {
        // A button still under the pointer keeps its hover look; only the others get a Leave
        // event.
        if (control->rect().contains(control->mapFromGlobal(pointer)))
            continue;
        control->setAttribute(Qt::WA_UnderMouse, false);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(control, &leave);
        control->update();
    }
}

void SetAccessibleName(QWidget* control, const QString& name)
{
    control->setAccessibleName(name);
    // Only direct children get the name, which are the editors a combo or spin box holds itself.
    for (QLineEdit* editor : control->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
        editor->setAccessibleName(name);
}

}
