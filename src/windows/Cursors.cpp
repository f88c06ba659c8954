/*
 * Keeps cursors in a table keyed by number, filled by RegisterCursors. Lookups of unknown numbers,
 * including any made before registration, return the arrow cursor.
 */
#include "windows/Cursors.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace folianto {

namespace {

QHash<int, QCursor>& cursorTable()
{
    // The function-local static is created on first use, so lookups work before registration.
    static QHash<int, QCursor> table;
    return table;
}

// A slanted pen whose tip is the hot spot, drawn at twice the size for HiDPI screens.
QCursor makePenCursor()
{
    QPixmap pixmap(64, 64);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The painter works in the pixmap's 32-by-32 logical space. This move puts the pen tip at (2,
    // 30), near the lower-left corner.
    painter.translate(2, 30);
    painter.rotate(-45);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::yellow);
    painter.drawRect(QRectF(8, -3, 24, 6));
    painter.setBrush(Qt::black);
    const QPointF tip[] = { { 0, 0 }, { 8, -3 }, { 8, 3 } };
    painter.drawPolygon(tip, 3);
    painter.end();
    // The hot spot (1, 31) lies at the lower-left corner by the pen tip, so clicks land where the
    // tip points.
    return QCursor(pixmap, 1, 31);
}

}

void RegisterCursors()
{
    cursorTable().insert(PenCursorId, makePenCursor());
}

QCursor CursorById(int id)
{
    return cursorTable().value(id, QCursor(Qt::ArrowCursor));
}

}
