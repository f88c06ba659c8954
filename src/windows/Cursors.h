#pragma once

#include <QCursor>

namespace folianto {

// The marker-pen cursor, known by this number to the page and the marker tools.
inline constexpr int PenCursorId = 4242;

void RegisterCursors();
QCursor CursorById(int id);

}
