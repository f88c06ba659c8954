#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

class QMenu;

namespace folianto {

class Lemmata;

// "In Stichwörtern suchen" of the page's pop-up menu: one entry per keyword
// group ("Alle Stichwörter" first when there are several), each opening the
// register entries that contain the marked words; choosing one asks for its
// page. Nothing is added when the volume has no register.
void AddKeywordSearchMenu(QMenu& menu, const Lemmata& reg, const QList<QByteArray>& words,
    const std::function<void(int page)>& requestPage);

// The register entries for a clicked register word, as a menu of their own.
void FillKeywordEntries(QMenu& menu, const Lemmata& reg, const QList<QByteArray>& words, int group,
    const std::function<void(int page)>& requestPage);

}
